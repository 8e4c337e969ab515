#include "richtext/RtfKeywords.h"

#include <unordered_map>

namespace cb::rtf {

namespace {

const std::unordered_map<std::string_view, Kw>& keywordMap()
{
    static const std::unordered_map<std::string_view, Kw> map = [] {
        std::unordered_map<std::string_view, Kw> m = {
            {"fonttbl", Kw::fonttbl}, {"colortbl", Kw::colortbl}, {"pict", Kw::pict},
            {"pntext", Kw::pntext}, {"listtext", Kw::listtext}, {"pn", Kw::pn},
            {"listtable", Kw::listtable}, {"listoverridetable", Kw::listoverridetable},
            {"shppict", Kw::shppict}, {"nonshppict", Kw::nonshppict}, {"fldinst", Kw::fldinst},
            {"stylesheet", Kw::stylesheet}, {"s", Kw::s}, {"cs", Kw::cs}, {"sbasedon", Kw::sbasedon},
            {"ansi", Kw::ansi}, {"mac", Kw::mac}, {"pc", Kw::pc}, {"pca", Kw::pca},
            {"ansicpg", Kw::ansicpg}, {"deff", Kw::deff}, {"uc", Kw::uc}, {"u", Kw::u}, {"bin", Kw::bin},
            {"plain", Kw::plain}, {"b", Kw::b}, {"i", Kw::i}, {"ul", Kw::ul}, {"ulnone", Kw::ulnone},
            {"strike", Kw::strike}, {"striked", Kw::strike}, {"v", Kw::v}, {"f", Kw::f}, {"fs", Kw::fs},
            {"cf", Kw::cf}, {"highlight", Kw::highlight}, {"cb", Kw::cb}, {"chcbpat", Kw::chcbpat},
            {"super", Kw::super}, {"sub", Kw::sub}, {"nosupersub", Kw::nosupersub}, {"up", Kw::up},
            {"dn", Kw::dn},
            {"pard", Kw::pard}, {"ql", Kw::ql}, {"qc", Kw::qc}, {"qr", Kw::qr}, {"qj", Kw::qj},
            {"qd", Kw::qj}, {"li", Kw::li}, {"lin", Kw::li}, {"ri", Kw::ri}, {"rin", Kw::ri},
            {"fi", Kw::fi}, {"sb", Kw::sb}, {"sa", Kw::sa}, {"sl", Kw::sl}, {"slmult", Kw::slmult},
            {"intbl", Kw::intbl}, {"ls", Kw::ls}, {"ilvl", Kw::ilvl},
            {"pnlvlblt", Kw::pnlvlblt}, {"pnlvlbody", Kw::pnlvlbody}, {"pnlvlcont", Kw::pnlvlcont},
            {"pnlvl", Kw::pnlvl}, {"pndec", Kw::pndec}, {"pnord", Kw::pndec}, {"pncard", Kw::pndec},
            {"pnlcltr", Kw::pnlcltr}, {"pnucltr", Kw::pnucltr}, {"pnlcrm", Kw::pnlcrm},
            {"pnucrm", Kw::pnucrm},
            {"par", Kw::par}, {"sect", Kw::par}, {"line", Kw::line}, {"tab", Kw::tab},
            {"page", Kw::page}, {"cell", Kw::cell}, {"row", Kw::row}, {"nestcell", Kw::nestcell},
            {"nestrow", Kw::nestrow},
            {"emdash", Kw::emdash}, {"endash", Kw::endash}, {"bullet", Kw::bullet},
            {"lquote", Kw::lquote}, {"rquote", Kw::rquote}, {"ldblquote", Kw::ldblquote},
            {"rdblquote", Kw::rdblquote}, {"emspace", Kw::emspace}, {"enspace", Kw::enspace},
            {"qmspace", Kw::qmspace}, {"zwj", Kw::zwj}, {"zwnj", Kw::zwnj}, {"ltrmark", Kw::ltrmark},
            {"rtlmark", Kw::rtlmark},
            {"fcharset", Kw::fcharset}, {"cpg", Kw::cpg}, {"red", Kw::red}, {"green", Kw::green},
            {"blue", Kw::blue}, {"list", Kw::list}, {"listlevel", Kw::listlevel},
            {"levelnfc", Kw::levelnfc}, {"levelnfcn", Kw::levelnfc}, {"listid", Kw::listid},
            {"listoverride", Kw::listoverride},
            {"pngblip", Kw::pngblip}, {"jpegblip", Kw::jpegblip}, {"emfblip", Kw::otherblip},
            {"wmetafile", Kw::otherblip}, {"dibitmap", Kw::otherblip}, {"wbitmap", Kw::otherblip},
            {"macpict", Kw::otherblip}, {"pmmetafile", Kw::otherblip}, {"picw", Kw::picw},
            {"pich", Kw::pich}, {"picwgoal", Kw::picwgoal}, {"pichgoal", Kw::pichgoal},
            {"picscalex", Kw::picscalex}, {"picscaley", Kw::picscaley},
        };
        // Destinations whose text is not part of the document.
        for (const char* d : {"info", "header", "headerl", "headerr", "headerf", "footer",
                              "footerl", "footerr", "footerf", "footnote", "annotation", "atnid",
                              "atnauthor", "comment", "author", "operator", "title", "subject",
                              "keywords", "doccomm", "company", "category", "template", "objdata",
                              "objclass", "objname", "xe", "tc", "txe", "rxe", "bkmkstart", "bkmkend",
                              "pntxta", "pntxtb", "listname", "leveltext", "levelnumbers", "themedata",
                              "colorschememapping", "latentstyles", "datastore", "xmlnstbl", "rsidtbl",
                              "generator", "mmathPr", "revtbl", "userprops", "docvar", "filetbl",
                              "pgdsctbl", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc",
                              "aftncn", "pnseclvl", "falt", "panose", "blipuid", "picprop",
                              "shpinst", "do", "fchars", "lchars", "hl", "private", "passwordhash",
                              "wgrffmtfilter", "defchp", "defpap", "pgptbl", "protusertbl"})
            m.emplace(d, Kw::skipDest);
        return m;
    }();
    return map;
}

} // namespace

bool lookupKeyword(std::string_view word, Kw* kw)
{
    const auto& map = keywordMap();
    const auto it = map.find(word);
    if (it == map.end())
        return false;
    *kw = it->second;
    return true;
}

} // namespace cb::rtf
