// PasteClip over a real database on the simulated desktop: the formats each
// clip type offers, AutoPaste's keys and where they go, and the cases where
// nothing may change.
#include "PasteFixture.h"

#include "paste/ClipboardContent.h"
#include "store/SettingsTable.h"

#include <QImage>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QRegularExpression>
#include <QUrl>

using namespace cb;
using namespace pastetest;

namespace {

QStringList mimeTypes(const ClipboardFormats& formats)
{
    QStringList out;
    for (const auto& f : formats)
        out << f.first;
    return out;
}

using ClipPasterTest = PasteFixture;

TEST_F(ClipPasterTest, TextClipOffersRtfHtmlAndPlainTextAndSendsNoKeysWithAutoPasteOff)
{
    const qint64 id = addClip(QStringLiteral("Text"), rtfOf(QStringLiteral("first line\nsecond line")));
    desktop.clearKeyLog();
    ASSERT_TRUE(paster->PasteClip(id));
    EXPECT_EQ(mimeTypes(desktop.clipboardContents()),
              (QStringList{"text/rtf", "text/html", "text/plain"}));
    EXPECT_EQ(clipboard("text/plain"), QByteArray("first line\nsecond line"));
    EXPECT_TRUE(clipboard("text/rtf").startsWith("{\\rtf"));
    EXPECT_EQ(session.lastClipboardText, QStringLiteral("first line\nsecond line"));
    EXPECT_TRUE(session.ownClipboardWrite);
    EXPECT_TRUE(desktop.keyLog().isEmpty());
}

TEST_F(ClipPasterTest, RtfClipKeepsItsBoldRunInTheHtmlForm)
{
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 plain {\\b bold run} end\\par}";
    ASSERT_TRUE(paster->PasteClip(addClip(QStringLiteral("RTF"), rtf)));
    const QString html = QString::fromUtf8(clipboard("text/html"));
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("font-weight:\\s*(700|bold)[^>]*>bold run"))))
        << html.toStdString();
    EXPECT_EQ(clipboard("text/plain"), QByteArray("plain bold run end"));
}

// A plain copy is stored in the plain-text font, black; the program pasted
// into should show it in its own font and colours. What the user added in
// the editor (bold, a colour) is the clip's own and stays.
TEST_F(ClipPasterTest, PlainClipsHtmlFormCarriesNoFontSizeOrColourItNeverHad)
{
    const auto htmlOf = [&](const QString& type, const QByteArray& content) {
        EXPECT_TRUE(paster->PasteClip(addClip(type, content)));
        return QString::fromUtf8(clipboard("text/html"));
    };
    const QRegularExpression font(QStringLiteral("font-family|font-size|Arial"));
    const QRegularExpression colour(QStringLiteral("color:"));

    const QString plain = htmlOf(QStringLiteral("Text"), rtfOf(QStringLiteral("first line\nsecond line")));
    EXPECT_FALSE(plain.contains(font)) << plain.toStdString();
    EXPECT_FALSE(plain.contains(colour)) << plain.toStdString();
    EXPECT_TRUE(plain.contains(QStringLiteral("first line"))) << plain.toStdString();
    EXPECT_TRUE(plain.contains(QStringLiteral("second line"))) << plain.toStdString();

    // Edited: one bold red word in the plain font; the word keeps its bold
    // and its red, the base font and black still go.
    TextBuffer edited;
    edited.setRich(true);
    edited.setPlainText(QStringLiteral("a plain text with one word marked"), QFont(QStringLiteral("Arial"), 10));
    QTextCursor word(&edited.document());
    word.setPosition(18);
    word.setPosition(21, QTextCursor::KeepAnchor);
    QTextCharFormat mark;
    mark.setFontWeight(QFont::Bold);
    mark.setForeground(QColor(200, 0, 0));
    word.mergeCharFormat(mark);
    const QString marked = htmlOf(QStringLiteral("Text"), edited.saveContent());
    EXPECT_FALSE(marked.contains(font)) << marked.toStdString();
    EXPECT_TRUE(marked.contains(QRegularExpression(
        QStringLiteral("font-weight:\\s*(700|bold);[^>]*color:#c80000;[^>]*>one<"))))
        << marked.toStdString();
    EXPECT_EQ(marked.count(colour), 1) << marked.toStdString();

    // A rich clip's font is the source's own: it stays.
    const QString rich = htmlOf(QStringLiteral("RTF"),
                                "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier New;}}\\f0\\fs28 typed in Courier\\par}");
    EXPECT_TRUE(rich.contains(QStringLiteral("Courier New"))) << rich.toStdString();
}

TEST_F(ClipPasterTest, FileListOffersUrisInTheirOrder)
{
    const QByteArray content = "/tmp/b file.txt\r\n/home/u/a\xc3\xa9.png\r\n";
    ASSERT_TRUE(paster->PasteClip(addClip(QStringLiteral("Drop Files"), content)));
    EXPECT_EQ(mimeTypes(desktop.clipboardContents()),
              (QStringList{"text/uri-list", "x-special/gnome-copied-files", "text/plain"}));
    EXPECT_EQ(clipboard("text/uri-list"), QByteArray("file:///tmp/b%20file.txt\r\nfile:///home/u/a%C3%A9.png\r\n"));
    EXPECT_EQ(clipboard("x-special/gnome-copied-files"),
              QByteArray("copy\nfile:///tmp/b%20file.txt\nfile:///home/u/a%C3%A9.png"));
    EXPECT_EQ(clipboard("text/plain"), QByteArray("/tmp/b file.txt\n/home/u/a\xc3\xa9.png"));
}

TEST_F(ClipPasterTest, BitmapOffersPngAndBmpOfTheSamePicture)
{
    const QByteArray bmp = pngOf(12, 7, Qt::blue);
    ASSERT_TRUE(paster->PasteClip(addClip(QStringLiteral("Bitmap"), bmp)));
    EXPECT_EQ(mimeTypes(desktop.clipboardContents()), (QStringList{"image/png", "image/bmp"}));
    EXPECT_EQ(clipboard("image/bmp"), bmp);
    const QImage png = QImage::fromData(clipboard("image/png"), "PNG");
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), QSize(12, 7));
    EXPECT_EQ(png.pixelColor(3, 3), QColor(Qt::blue));
}

TEST_F(ClipPasterTest, MissingOrUndecodableContentLeavesTheClipboardAlone)
{
    desktop.setExternalClipboard({{QStringLiteral("text/plain"), QByteArray("before")}});
    session.ownClipboardWrite = false;
    const struct {
        const char* type;
        QByteArray content;
    } cases[] = {
        {"Bitmap", QByteArray("not a picture")},
        {"Metafile", QByteArray("\x01\x00\x00\x00garbage", 11)},
        {"Text", QByteArray()},
        {"Something", QByteArray("text")},
        {"Drop Files", QByteArray("\r\n\r\n")},
    };
    for (const auto& c : cases) {
        const qint64 id = addClip(QString::fromLatin1(c.type), c.content);
        EXPECT_FALSE(paster->PasteClip(id)) << c.type;
        EXPECT_EQ(clipboard("text/plain"), QByteArray("before")) << c.type;
        // Nothing was written, so capture must not skip the next change.
        EXPECT_FALSE(session.ownClipboardWrite) << c.type;
    }
    // A clip deleted before the paste.
    const qint64 gone = addClip(QStringLiteral("Text"), rtfOf(QStringLiteral("x")));
    deleteClip(store, gone);
    EXPECT_FALSE(paster->PasteClip(gone));
    EXPECT_EQ(clipboard("text/plain"), QByteArray("before"));
}

TEST_F(ClipPasterTest, AutoPastePastesIntoTheTargetWithItsPasteKey)
{
    prefs.autoPaste = true;
    const WindowId editor = desktop.addWindow(QStringLiteral("notes"), QStringLiteral("gedit"));
    const WindowId term = desktop.addWindow(QStringLiteral("~"), QStringLiteral("kitty"));
    const qint64 id = addClip(QStringLiteral("Text"), rtfOf(QStringLiteral("hello")));

    desktop.focusWindow(mainWindow);
    session.autoPasteTarget = editor;
    desktop.clearKeyLog();
    ASSERT_TRUE(paster->PasteClip(id));
    EXPECT_EQ(desktop.foregroundWindow(), editor);
    EXPECT_EQ(desktop.keyLogText(), QStringLiteral("-Alt +Ctrl +V -V -Ctrl"));
    EXPECT_EQ(desktop.windowText(editor), QStringLiteral("hello"));

    desktop.focusWindow(mainWindow);
    session.autoPasteTarget = term;
    desktop.clearKeyLog();
    ASSERT_TRUE(paster->PasteClip(id));
    EXPECT_EQ(desktop.keyLogText(), QStringLiteral("-Alt +Shift +Ctrl +V -V -Ctrl -Shift"));
    EXPECT_EQ(desktop.heldModifiers(), Qt::NoModifier);
}

TEST_F(ClipPasterTest, AutoPasteSendsNoKeysWithoutAUsableTarget)
{
    prefs.autoPaste = true;
    const qint64 id = addClip(QStringLiteral("Text"), rtfOf(QStringLiteral("hello")));
    const WindowId other = desktop.addWindow(QStringLiteral("other"), QStringLiteral("gedit"));
    const WindowId closed = desktop.addWindow(QStringLiteral("closed"), QStringLiteral("gedit"));
    desktop.removeWindow(closed);
    const WindowId stubborn = desktop.addWindow(QStringLiteral("stubborn"), QStringLiteral("gedit"));
    desktop.setRefusesActivation(stubborn, true);

    for (WindowId target : {WindowId(0), mainWindow, closed, stubborn}) {
        desktop.focusWindow(mainWindow);
        session.autoPasteTarget = target;
        desktop.clearKeyLog();
        desktop.setExternalClipboard({{QStringLiteral("text/plain"), QByteArray("before")}});
        EXPECT_TRUE(paster->PasteClip(id));
        EXPECT_EQ(clipboard("text/plain"), QByteArray("hello")) << target;
        EXPECT_TRUE(desktop.keyLog().isEmpty()) << target << desktop.keyLogText().toStdString();
    }
    EXPECT_EQ(desktop.windowText(other), QString());
}

TEST_F(ClipPasterTest, PickerHotkeyIsOffTheAirOnlyWhileTheKeysGoOut)
{
    prefs.autoPaste = true;
    writeSetting(store, QStringLiteral("PastePicker"), QStringLiteral("1"));
    writeSetting(store, QStringLiteral("PPickerHK"), QStringLiteral("Ctrl+V"));
    hotkeys->RegisterPickerHotkey();
    ASSERT_TRUE(desktop.registeredHotkeys().contains(HotkeyManager::PickerHotkeyId));
    const WindowId editor = desktop.addWindow(QStringLiteral("notes"), QStringLiteral("gedit"));
    session.autoPasteTarget = editor;
    desktop.focusWindow(mainWindow);
    // The editors are made read-only after the withdrawal, just before the keys.
    QList<bool> pickerDuringPaste;
    QList<bool> readOnlyCalls;
    paster->setEditorsReadOnly = [&](bool readOnly) {
        readOnlyCalls << readOnly;
        pickerDuringPaste << desktop.registeredHotkeys().contains(HotkeyManager::PickerHotkeyId);
    };
    ASSERT_TRUE(paster->PasteClip(addClip(QStringLiteral("Text"), rtfOf(QStringLiteral("pasted")))));
    EXPECT_EQ(desktop.windowText(editor), QStringLiteral("pasted"));
    EXPECT_EQ(readOnlyCalls, (QList<bool>{true, false}));
    EXPECT_EQ(pickerDuringPaste, (QList<bool>{false, false}));
    EXPECT_TRUE(desktop.registeredHotkeys().contains(HotkeyManager::PickerHotkeyId));
}

TEST_F(ClipPasterTest, AutoPasteSwitchIsStored)
{
    paster->setAutoPaste(true);
    EXPECT_TRUE(prefs.autoPaste);
    EXPECT_EQ(readSetting(store, QStringLiteral("AutoPaste")), QStringLiteral("1"));
    paster->setAutoPaste(false);
    EXPECT_EQ(readSetting(store, QStringLiteral("AutoPaste")), QStringLiteral("0"));
}

} // namespace
