// Seeded random damage to RTF documents, read under the sanitizers. Every
// input must load, and what was read must write and read back as the same
// text. Runs for the given number of seconds (default 20), then exits 0.
#include "RtfMutator.h"
#include "richtext/Rtf.h"
#include "richtext/TextDecoding.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A written document with a picture, so the picture path is fuzzed too.
QByteArray documentWithPicture()
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QTextDocument doc;
    doc.addResource(QTextDocument::ImageResource, QUrl("mem:p"), image);
    QTextCursor c(&doc);
    c.insertText("picture ");
    QTextImageFormat f;
    f.setName("mem:p");
    c.insertImage(f);
    c.insertText(" here");
    return cb::rtf::write(doc);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Damaged pictures make the image decoders complain for every case.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
        if (type == QtFatalMsg)
            fprintf(stderr, "%s\n", qPrintable(msg));
    });
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(strtoul(argv[2], nullptr, 10)) : 1216u;

    std::vector<QByteArray> seeds;
    const QDir dir(QStringLiteral(CB_RTF_FIXTURES));
    for (const QString& name : dir.entryList({"*.rtf"}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            seeds.push_back(f.readAll());
    }
    seeds.push_back(documentWithPicture());
    if (seeds.size() < 2) {
        fprintf(stderr, "fuzz_rtf: no fixtures in %s\n", CB_RTF_FIXTURES);
        return 1;
    }

    std::mt19937 rng(seed);
    QElapsedTimer timer;
    timer.start();
    long cases = 0;
    while (timer.elapsed() < seconds * 1000LL) {
        QByteArray input = seeds[rng() % seeds.size()];
        // Mutations pile up now and then, to wander further from valid input.
        const int rounds = 1 + static_cast<int>(rng() % 3);
        for (int r = 0; r < rounds; ++r)
            input = rtffuzz::mutate(input, rng);
        QTextDocument doc;
        cb::rtf::read(input, &doc);
        const QByteArray rtf = cb::rtf::write(doc);
        QTextDocument again;
        if (!cb::rtf::read(rtf, &again) || again.toPlainText() != doc.toPlainText()) {
            fprintf(stderr, "fuzz_rtf: case %ld (seed %u) does not read back its own output\n", cases, seed);
            fwrite(input.constData(), 1, static_cast<size_t>(input.size()), stderr);
            return 1;
        }
        cb::decodeText(input);
        cb::decodeCodePage(input.left(512), (cases & 1) ? 932 : 1251);
        ++cases;
    }
    printf("fuzz_rtf: %ld cases in %d s, seed %u\n", cases, seconds, seed);
    return 0;
}
