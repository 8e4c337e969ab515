#pragma once
// Seeded random damage to RTF documents: flipped bytes, inserted control
// words that matter to the reader, cut and repeated pieces.
#include <QByteArray>

#include <random>
#include <string_view>

namespace rtffuzz {

inline QByteArray mutate(const QByteArray& input, std::mt19937& rng)
{
    static constexpr std::string_view tokens[] = {
        "{", "}", "\\", "\\'", "\\'zz", "\\'93", "\\u", "\\u-", "\\u65535 ", "\\u-99999999999 ", "\\u55357?",
        "\\uc5 ", "\\uc0 ", "\\bin", "\\bin999999999 ", "\\bin3 ", "\\pict", "\\pngblip ", "\\jpegblip ",
        "\\emfblip ", "\\*", "\\fonttbl", "\\colortbl", "\\f99999 ", "\\f0", "\\fs0 ", "\\fs-5 ", "\\cf999 ",
        "\\highlight1 ", "\\par ", "\\cell ", "\\row ", "\\intbl ", "\\ls3 ", "\\ilvl99 ", "\\listtable",
        "\\listoverridetable", "\\listoverride\\listid1\\ls1", "{\\list{\\listlevel\\levelnfc23}\\listid1}",
        "{\\pntext 1.\\tab}", "{\\*\\pn\\pnlvlblt}", "\\pnlvl7", "\\ansicpg932 ", "\\ansicpg99999 ",
        "\\fcharset128 ", "\\red300", "\\green", ";", "\\line ", "\\tab ", "{\\*\\x ", "\\sl-99999 ",
        "\\li2147483647 ", "\\fi-2147483648 ", "\\pard", "\\plain", "89504e470d0a1a0a", "\\v ", "\\listtext ",
        "\\picscalex0 ", "\\picwgoal99999999 ", "\\page ", "\\\r\n", "\\~", "\\-", "{\\field{\\*\\fldinst x}{\\fldrslt y}}",
        "\\shppict", "\\nonshppict", "{\\stylesheet{\\s1\\b\\fs40 H;}}", "\\s1 ", "\\cs5 ", "\\sbasedon1 ", "\\ql\\qc\\qr\\qj", "\\super\\sub", std::string_view("\0", 1), "\xff\xfe",
    };
    QByteArray out = input;
    const int ops = 1 + static_cast<int>(rng() % 8);
    for (int op = 0; op < ops; ++op) {
        const auto pos = [&] { return out.isEmpty() ? qsizetype(0) : static_cast<qsizetype>(rng() % (out.size() + 1)); };
        switch (rng() % 5) {
        case 0:
            if (!out.isEmpty())
                out[static_cast<qsizetype>(rng() % out.size())] = static_cast<char>(rng() & 0xFF);
            break;
        case 1: {
            const std::string_view t = tokens[rng() % std::size(tokens)];
            out.insert(pos(), QByteArray(t.data(), static_cast<qsizetype>(t.size())));
            break;
        }
        case 2: {
            const qsizetype p = pos();
            out.remove(p, static_cast<qsizetype>(rng() % 17));
            break;
        }
        case 3: {
            const qsizetype p = pos();
            const QByteArray piece = out.mid(p, static_cast<qsizetype>(rng() % 65));
            out.insert(pos(), piece);
            break;
        }
        default:
            if (rng() % 4 == 0)
                out.truncate(pos());
            break;
        }
    }
    return out;
}

} // namespace rtffuzz
