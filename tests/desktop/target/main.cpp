// cb_target_app TITLE OUTPUT_FILE
// Plays "another program" in desktop tests: a text window with a known title
// that writes its whole text to OUTPUT_FILE after every change, so a test can
// read what was typed or pasted into it. Prints "WID <window id>" on stdout
// once the window is shown, and "ACTIVE" whenever it gets the focus.
#include <QApplication>
#include <QFile>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: cb_target_app TITLE OUTPUT_FILE\n");
        return 2;
    }
    const QString title = QString::fromLocal8Bit(argv[1]);
    const QString outFile = QString::fromLocal8Bit(argv[2]);

    QTextEdit edit;
    edit.setAcceptRichText(false);
    edit.setWindowTitle(title);
    edit.resize(480, 320);

    auto save = [&] {
        // A plain rewrite: readers compare whole contents and retry.
        QFile f(outFile);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(edit.toPlainText().toUtf8());
    };
    QObject::connect(&edit, &QTextEdit::textChanged, save);
    save();

    edit.show();
    edit.activateWindow();
    // Tells the test when the window can take keys.
    QObject::connect(&app, &QGuiApplication::focusWindowChanged, [&](QWindow* w) {
        if (w && w == edit.windowHandle()) {
            std::printf("ACTIVE\n");
            std::fflush(stdout);
        }
    });
    QTimer::singleShot(0, [&] {
        std::printf("WID %llu\n", static_cast<unsigned long long>(edit.winId()));
        std::fflush(stdout);
    });
    return app.exec();
}
