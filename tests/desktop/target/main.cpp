// cb_target_app TITLE OUTPUT_FILE [WM_CLASS [terminal]]
// Plays "another program" in desktop tests: a text window with a known title
// that writes its whole text to OUTPUT_FILE after every change, so a test can
// read what was typed or pasted into it. Prints "WID <window id>" on stdout
// once the window is shown, and "ACTIVE" whenever it gets the focus.
// WM_CLASS sets the window's class; "terminal" makes it paste like a terminal
// emulator: Ctrl+Shift+V pastes, Ctrl+V inserts the control character (^V).
// Its text caret is readable over the accessibility bus. Beside OUTPUT_FILE it
// keeps OUTPUT_FILE.keys (one line per key press, e.g. "Ctrl+Shift+Left")
// and OUTPUT_FILE.caret (the caret rectangle on the screen: "x y w h").
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

namespace {

class TerminalKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_V)
            return false;
        const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
        auto* edit = static_cast<QTextEdit*>(watched);
        if (event->type() == QEvent::ShortcutOverride) {
            if (mods & Qt::ControlModifier)
                event->accept();
            return false;
        }
        if (mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
            edit->paste();
            return true;
        }
        if (mods == Qt::ControlModifier) {
            edit->insertPlainText(QStringLiteral("^V"));
            return true;
        }
        return false;
    }
};

} // namespace

#include <cstdio>

int main(int argc, char** argv)
{
    // On the accessibility bus, as GTK and Qt programs are for screen readers:
    // the caret of its text is readable there.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: cb_target_app TITLE OUTPUT_FILE [WM_CLASS [terminal]]\n");
        return 2;
    }
    // The class part of WM_CLASS is the application's name.
    if (argc > 3) {
        QCoreApplication::setApplicationName(QString::fromLocal8Bit(argv[3]));
        // On Wayland the app id plays the class.
        QGuiApplication::setDesktopFileName(QString::fromLocal8Bit(argv[3]));
    }
    const QString title = QString::fromLocal8Bit(argv[1]);
    const QString outFile = QString::fromLocal8Bit(argv[2]);

    QTextEdit edit;
    edit.setAcceptRichText(false);
    edit.setWindowTitle(title);
    edit.resize(480, 320);
    TerminalKeys terminalKeys;
    if (argc > 4 && QByteArray(argv[4]) == "terminal")
        edit.installEventFilter(&terminalKeys);

    auto save = [&] {
        // A plain rewrite: readers compare whole contents and retry.
        QFile f(outFile);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(edit.toPlainText().toUtf8());
    };
    QObject::connect(&edit, &QTextEdit::textChanged, save);
    save();

    auto saveCaret = [&] {
        const QRect r = edit.cursorRect();
        const QPoint p = edit.viewport()->mapToGlobal(r.topLeft());
        QFile f(outFile + QStringLiteral(".caret"));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(QStringLiteral("%1 %2 %3 %4").arg(p.x()).arg(p.y()).arg(r.width()).arg(r.height()).toUtf8());
    };
    QObject::connect(&edit, &QTextEdit::cursorPositionChanged, saveCaret);

    // Every key press, for keys that leave no text behind.
    struct KeyLog : QObject {
        QString file;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress) {
                const auto* k = static_cast<QKeyEvent*>(e);
                QFile f(file);
                if (f.open(QIODevice::WriteOnly | QIODevice::Append))
                    f.write(QKeySequence(k->keyCombination()).toString(QKeySequence::PortableText).toUtf8() + '\n');
            }
            return false;
        }
    } keyLog;
    keyLog.file = outFile + QStringLiteral(".keys");
    edit.installEventFilter(&keyLog);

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
        saveCaret();
        std::printf("WID %llu\n", static_cast<unsigned long long>(edit.winId()));
        std::fflush(stdout);
    });
    return app.exec();
}
