#pragma once
// The control words the RTF reader acts on. Everything else is skipped.
#include <cstdint>
#include <string_view>

namespace cb::rtf {

enum class Kw : uint16_t {
    // destinations
    fonttbl, colortbl, pict, pntext, listtext, pn, listtable, listoverridetable, shppict, nonshppict,
    fldinst, stylesheet, s, cs, sbasedon, skipDest,
    // document
    ansi, mac, pc, pca, ansicpg, deff, uc, u, bin,
    // character
    plain, b, i, ul, ulnone, strike, v, f, fs, cf, highlight, cb, chcbpat, super, sub, nosupersub, up, dn,
    // paragraph
    pard, ql, qc, qr, qj, li, ri, fi, sb, sa, sl, slmult, intbl, ls, ilvl,
    pnlvlblt, pnlvlbody, pnlvlcont, pnlvl, pndec, pnlcltr, pnucltr, pnlcrm, pnucrm,
    // breaks and symbols
    par, line, tab, page, cell, row, nestcell, nestrow,
    emdash, endash, bullet, lquote, rquote, ldblquote, rdblquote, emspace, enspace, qmspace, zwj, zwnj,
    ltrmark, rtlmark,
    // tables of the header
    fcharset, cpg, red, green, blue, list, listlevel, levelnfc, listid, listoverride,
    // pictures
    pngblip, jpegblip, otherblip, picw, pich, picwgoal, pichgoal, picscalex, picscaley,
};

// The word's meaning; false when the reader does not know the word.
bool lookupKeyword(std::string_view word, Kw* kw);

} // namespace cb::rtf
