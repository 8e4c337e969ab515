// The clip properties dialog over a real database: what it shows for a
// stored clip, the hotkey controls' rules, and what Save writes or refuses.
#include "PasteFixture.h"

#include "paste/TfrmProperties.h"
#include "platform/sim/ScriptedPrompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

using namespace cb;
using namespace pastetest;

namespace {

struct PropertiesDialogTest : PasteFixture {
    ScriptedPrompter prompter;

    template <class T>
    static T* child(TfrmProperties& d, const char* name)
    {
        T* w = d.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    ClipRecord row(qint64 id) { return *readClip(store, id); }
};

TEST_F(PropertiesDialogTest, FunctionKeyWithPasteOpensAsStored)
{
    const qint64 id = addClip(QStringLiteral("Text"), rtfOf("x"), QStringLiteral("F7"), 1, QStringLiteral("My clip"));
    store.exec(QStringLiteral("UPDATE CLIPDATA SET URL=?, Notes=? WHERE ROWID=?"),
               {QStringLiteral(" http://example.com "), QStringLiteral("a note"), id});
    TfrmProperties d(store, prompter, id);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Properties"));
    EXPECT_EQ(child<QLabel>(d, "lblType")->text(), QStringLiteral("Type : Text"));
    EXPECT_EQ(child<QLabel>(d, "lblSize")->text(), QStringLiteral("Size : ") + QString::number(row(id).size) + QStringLiteral(" (bytes)"));
    EXPECT_EQ(child<QLabel>(d, "lblDate")->text(), QStringLiteral("01/02/2026 10:00:00"));
    EXPECT_EQ(child<QLineEdit>(d, "txtName")->text(), QStringLiteral("My clip"));
    EXPECT_EQ(child<QLineEdit>(d, "txtURL")->text(), QStringLiteral("http://example.com"));
    EXPECT_EQ(child<QPlainTextEdit>(d, "memo")->toPlainText(), QStringLiteral("a note"));
    EXPECT_EQ(d.imageIndex(), 1);

    EXPECT_TRUE(child<QCheckBox>(d, "chkHotKey")->isChecked());
    EXPECT_EQ(child<QComboBox>(d, "cboSysKeys")->currentText(), QStringLiteral("F7"));
    EXPECT_EQ(child<QComboBox>(d, "cboHotKey")->currentIndex(), -1);
    EXPECT_FALSE(child<QComboBox>(d, "cboHotKey")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>(d, "chkPaste")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(d, "chkSendkeys")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(d, "chkSendkeys")->isEnabled());
}

TEST_F(PropertiesDialogTest, BitmapCannotBeTypedAndFileListsSayWhatEditingDoes)
{
    const qint64 bmp = addClip(QStringLiteral("Bitmap"), pngOf(4, 4));
    TfrmProperties d(store, prompter, bmp);
    EXPECT_EQ(d.imageIndex(), 0);
    auto* hot = child<QCheckBox>(d, "chkHotKey");
    EXPECT_FALSE(hot->isChecked());
    EXPECT_FALSE(child<QComboBox>(d, "cboSysKeys")->isEnabled());
    hot->click();
    EXPECT_TRUE(child<QComboBox>(d, "cboSysKeys")->isEnabled());
    EXPECT_EQ(child<QComboBox>(d, "cboSysKeys")->currentText(), QStringLiteral("CTRL-ALT"));
    EXPECT_EQ(child<QComboBox>(d, "cboHotKey")->currentText(), QStringLiteral("A"));
    EXPECT_TRUE(child<QCheckBox>(d, "chkPaste")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(d, "chkSendkeys")->isEnabled());

    const qint64 files = addClip(QStringLiteral("Drop Files"), QByteArray("/tmp/a\r\n"));
    TfrmProperties f(store, prompter, files);
    EXPECT_EQ(child<QLabel>(f, "lblType")->text(), QStringLiteral("Type : Drop File (Converts to Text if edited)"));
    EXPECT_EQ(f.imageIndex(), 3);
}

TEST_F(PropertiesDialogTest, ControlsFollowTheirRules)
{
    TfrmProperties d(store, prompter, addClip(QStringLiteral("RTF"), rtfOf("x")));
    auto* hot = child<QCheckBox>(d, "chkHotKey");
    auto* sys = child<QComboBox>(d, "cboSysKeys");
    auto* key = child<QComboBox>(d, "cboHotKey");
    auto* paste = child<QCheckBox>(d, "chkPaste");
    auto* send = child<QCheckBox>(d, "chkSendkeys");
    hot->click();
    EXPECT_TRUE(send->isEnabled());
    paste->click();
    send->click();
    EXPECT_FALSE(paste->isChecked());
    EXPECT_TRUE(send->isChecked());
    paste->click();
    EXPECT_FALSE(send->isChecked());

    sys->setCurrentIndex(8);
    d.cboSysKeysChange();
    EXPECT_EQ(key->currentIndex(), -1);
    EXPECT_FALSE(key->isEnabled());
    sys->setCurrentIndex(2);
    d.cboSysKeysChange();
    EXPECT_TRUE(key->isEnabled());

    hot->click();
    EXPECT_EQ(sys->currentIndex(), -1);
    EXPECT_FALSE(sys->isEnabled());
    EXPECT_FALSE(paste->isChecked());
    EXPECT_FALSE(paste->isEnabled());
    EXPECT_FALSE(send->isEnabled());

    // Ctrl+Tab and the tab bar switch between the details and the comments.
    auto* memo = child<QPlainTextEdit>(d, "memo");
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_FALSE(memo->isVisible());
    QTest::keyClick(child<QTabBar>(d, "tc"), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(memo->isVisible());
    EXPECT_FALSE(child<QLineEdit>(d, "txtName")->isVisible());
    QTest::keyClick(memo, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_FALSE(memo->isVisible());
    d.reject();
}

TEST_F(PropertiesDialogTest, SaveWritesExactlyWhatWasTyped)
{
    const qint64 id = addClip(QStringLiteral("Text"), rtfOf("x"), QStringLiteral("1Q"), 2);
    TfrmProperties d(store, prompter, id);
    child<QLineEdit>(d, "txtName")->setText(QStringLiteral("it's \"quoted\"; DROP TABLE CLIPDATA; -- "));
    child<QLineEdit>(d, "txtWindow")->setText(QStringLiteral("Window"));
    child<QLineEdit>(d, "txtURL")->setText(QStringLiteral(" ftp://x "));
    child<QPlainTextEdit>(d, "memo")->setPlainText(QStringLiteral("line 1\nline 2"));
    // Saving the clip's own hotkey is no clash.
    child<QPushButton>(d, "btnOK")->click();
    EXPECT_TRUE(prompter.shown.isEmpty()) << prompter.lastText().toStdString();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const ClipRecord r = row(id);
    EXPECT_EQ(r.name, QStringLiteral("it's \"quoted\"; DROP TABLE CLIPDATA; -- "));
    EXPECT_EQ(r.window, QStringLiteral("Window"));
    EXPECT_EQ(r.url, QStringLiteral(" ftp://x "));
    EXPECT_EQ(r.notes, QStringLiteral("line 1\nline 2"));
    EXPECT_EQ(r.hotkeyChars, QStringLiteral("1Q"));
    EXPECT_EQ(r.hotkeyAction, 2);
    ASSERT_TRUE(d.saved().has_value());
    EXPECT_EQ(d.saved()->hotkeyChars, QStringLiteral("1Q"));

    // Unticking the hotkey writes "" and action 0.
    TfrmProperties again(store, prompter, id);
    child<QCheckBox>(again, "chkHotKey")->click();
    child<QPushButton>(again, "btnOK")->click();
    EXPECT_EQ(row(id).hotkeyChars, QString());
    EXPECT_EQ(row(id).hotkeyAction, 0);
}

TEST_F(PropertiesDialogTest, ClashOrMissingKeyShowsAMessageAndWritesNothing)
{
    addClip(QStringLiteral("Text"), rtfOf("a"), QStringLiteral("3Z"), 1);
    const qint64 id = addClip(QStringLiteral("Text"), rtfOf("b"), QString(), 0, QStringLiteral("before"));
    TfrmProperties d(store, prompter, id);
    child<QLineEdit>(d, "txtName")->setText(QStringLiteral("after"));
    child<QCheckBox>(d, "chkHotKey")->click();
    child<QComboBox>(d, "cboSysKeys")->setCurrentIndex(2);
    child<QComboBox>(d, "cboHotKey")->setCurrentIndex(25); // Z
    child<QPushButton>(d, "btnOK")->click();
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("The HotKey you have chosen is already in use, Please re-select."));
    EXPECT_EQ(prompter.shown.last().icon, MsgIcon::Information);
    EXPECT_EQ(row(id).name, QStringLiteral("before"));
    EXPECT_EQ(row(id).hotkeyChars, QString());
    EXPECT_FALSE(d.saved().has_value());

    // A modifier combination without a key is refused the same way.
    child<QComboBox>(d, "cboSysKeys")->setCurrentIndex(7);
    d.cboSysKeysChange();
    child<QComboBox>(d, "cboSysKeys")->setCurrentIndex(0);
    d.cboSysKeysChange();
    child<QPushButton>(d, "btnOK")->click();
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_EQ(row(id).name, QStringLiteral("before"));

    // A free combination saves.
    child<QComboBox>(d, "cboHotKey")->setCurrentIndex(26); // 0
    child<QPushButton>(d, "btnOK")->click();
    EXPECT_EQ(row(id).hotkeyChars, QStringLiteral("10"));
    EXPECT_EQ(row(id).name, QStringLiteral("after"));
}

TEST_F(PropertiesDialogTest, ScreenshotOfBothTabs)
{
    const qint64 id = addClip(QStringLiteral("Text"), rtfOf("x"), QStringLiteral("1K"), 1, QStringLiteral("Report"));
    TfrmProperties d(store, prompter, id);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    const QString dir = qEnvironmentVariable("CB_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        d.grab().save(dir + QStringLiteral("/properties-details.png"));
        child<QTabBar>(d, "tc")->setCurrentIndex(1);
        d.grab().save(dir + QStringLiteral("/properties-comments.png"));
    }
    d.reject();
}

} // namespace
