// RTF codec speed: encoding a formatted QTextDocument and decoding the RTF,
// for a 1 KB and a 100 KB document. Target: decoding 100 KB in under 5 ms.
#include "richtext/Rtf.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <benchmark/benchmark.h>

namespace {

// Paragraphs of mixed formatting, some Unicode, a list now and then, until
// the written RTF reaches about targetBytes.
void fill(QTextDocument* doc, qsizetype targetBytes)
{
    doc->clear();
    doc->setDefaultFont(QFont("Arial", 10));
    QTextCursor c(doc);
    QTextCharFormat plain, bold, italic, red, mark;
    bold.setFontWeight(QFont::Bold);
    italic.setFontItalic(true);
    italic.setFontFamilies({"Times New Roman"});
    red.setForeground(QColor(200, 0, 0));
    red.setFontPointSize(12);
    mark.setBackground(QColor(255, 255, 0));
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    int n = 0;
    // Measure now and then only: writing is the slow part of the set-up.
    const int step = targetBytes < 8192 ? 1 : 16;
    while (n % step != 0 || cb::rtf::write(*doc).size() < targetBytes) {
        if (n > 0) {
            QTextBlockFormat bf;
            bf.setAlignment(n % 4 == 1 ? Qt::AlignHCenter : Qt::AlignLeft);
            c.insertBlock(bf, plain);
        }
        c.insertText(QStringLiteral("Paragraph %1 with ").arg(n), plain);
        c.insertText(QStringLiteral("bold words"), bold);
        c.insertText(QStringLiteral(", some italic text, "), italic);
        c.insertText(QStringLiteral("red and larger"), red);
        c.insertText(QStringLiteral(" and a marked "), mark);
        if (n % 2 == 0)
            c.insertText(QString::fromUtf8("Unicode: café, Привет, 日本語 😀 — end. "), plain);
        else
            c.insertText(QStringLiteral("Then ordinary text follows, as most clips hold. "), plain);
        if (n % 5 == 3)
            c.createList(bullets);
        ++n;
    }
}

void encode(benchmark::State& state)
{
    QTextDocument doc;
    fill(&doc, state.range(0));
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray rtf = cb::rtf::write(doc);
        bytes = rtf.size();
        benchmark::DoNotOptimize(rtf.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["rtf_bytes"] = static_cast<double>(bytes);
}

void decode(benchmark::State& state)
{
    QTextDocument source;
    fill(&source, state.range(0));
    const QByteArray rtf = cb::rtf::write(source);
    QTextDocument doc;
    for (auto _ : state) {
        cb::rtf::read(rtf, &doc);
        benchmark::DoNotOptimize(doc.characterCount());
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
    state.counters["rtf_bytes"] = static_cast<double>(rtf.size());
}

} // namespace

BENCHMARK(encode)->Name("RtfEncode")->Arg(1024)->Arg(100 * 1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(decode)->Name("RtfDecode")->Arg(1024)->Arg(100 * 1024)->Unit(benchmark::kMicrosecond);
