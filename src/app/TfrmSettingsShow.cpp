// The Options dialog's FormShow and the page buttons that act at once.
#include "app/TfrmSettings.h"

#include "platform/Prompter.h"
#include "store/ClipStore.h"
#include "store/SettingsTable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>

namespace cb {

namespace {

QString S(const char* s) { return QString::fromLatin1(s); }

// A stored size that is not a usable point size shows its default.
QString sizeText(int size, int def)
{
    return QString::number(size > 0 && size <= 999 ? size : def);
}

QString byteText(qint64 bytes, qint64 def)
{
    return QString::number(bytes >= 0 ? bytes : def);
}

void showFont(QFontComboBox* box, const QString& family)
{
    box->setCurrentFont(QFont(family));
    // A font that is not installed keeps its stored name.
    box->setEditText(family);
}

void setHotkey(QKeySequenceEdit* box, const QString& text)
{
    box->setKeySequence(QKeySequence::fromString(text, QKeySequence::PortableText));
}

} // namespace

void TfrmSettings::centreOverParent()
{
    QRect frame = frameGeometry();
    QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    if (main)
        frame.moveCenter(main->frameGeometry().center());
    QScreen* screen = main ? main->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        if (frame.left() < 0 || frame.top() < 0 || frame.right() > area.right() || frame.bottom() > area.bottom())
            frame.moveCenter(area.center());
    }
    move(frame.topLeft());
}

void TfrmSettings::formShow(const OptionsInputs& in)
{
    m_in = in;
    m_defaultPurge = in.defaultPurge;
    m_trashPurge = in.trashPurge;
    const Preferences& p = in.prefs;

    // 1. The program-wide hotkeys may now be typed into the boxes.
    if (withdrawProgramHotkeys)
        withdrawProgramHotkeys();
    // 2.
    centreOverParent();
    // 3.
    m_pages->setCurrentIndex(0);
    showFont(cboCommentsFont, p.commentFont);
    showFont(cboClipFont, p.defFont);
    showFont(cboListFont, p.clipListFont);
    showFont(cboCatFont, p.catFont);
    txtSizeCommentsFont->setText(sizeText(p.commentSize, 10));
    txtSizeClipFont->setText(sizeText(p.defSize, 10));
    txtSizeListFont->setText(sizeText(p.sizeClipListFont, 8));
    txtSizeCatFont->setText(sizeText(p.sizeCatFont, 8));
    // 4.
    int color = cboColors->findData(p.urlColor);
    if (color < 0) {
        cboColors->addItem(S("Custom"), p.urlColor);
        color = cboColors->count() - 1;
    }
    cboColors->setCurrentIndex(color);
    chkAutoExpand->setChecked(p.autoExpand);
    chkExpandOnStart->setChecked(in.expandedAtStart);
    // 5.
    (p.dblClick == 2 ? rbCopyToClipboard : rbViewProperties)->setChecked(true);
    txtWavFile->setText(p.wavFile);
    chkWavFile->setChecked(p.playWav);
    txtWavFile->setEnabled(p.playWav);
    btnWavBrowse->setEnabled(p.playWav);
    // 6.
    chkStartMin->setChecked(p.startMin);
    chkWinStart->setChecked(p.winStart);
    chkCloseButton->setChecked(p.closeButton);
    // 7.
    txtTextSize->setText(byteText(p.textSize, 20480));
    txtImageSize->setText(byteText(p.imageSize, 512000));
    txtDefDays->setText(in.defaultPurge.daysValid ? QString::number(in.defaultPurge.days) : QString());
    txtTrashDays->setText(in.trashPurge.daysValid ? QString::number(in.trashPurge.days) : QString());
    // 8. The password in clear, masked on screen.
    txtEmail->setText(p.email);
    txtSMTP->setText(p.smtpServer);
    txtSMTPUser->setText(p.smtpUser);
    txtSMTPPass->setText(p.smtpPass);
    txtDelicious->setText(p.delicious);
    // 9.
    chkLiveSpelling->setChecked(p.liveSpelling);
    Button1->setEnabled(bool(openSpellOptions));
    // 10.
    chkIgnoreText->setChecked(p.ignoreText);
    txtTextSize->setEnabled(p.ignoreText);
    chkIgnoreImage->setChecked(p.ignoreImage);
    txtImageSize->setEnabled(p.ignoreImage);
    // 11.
    auto purgeOn = [](const PurgeKeep& k) { return k.mode == QLatin1Char('D') || k.mode == QLatin1Char('L'); };
    chkDelDef->setChecked(purgeOn(in.defaultPurge));
    txtDefDays->setEnabled(purgeOn(in.defaultPurge));
    chkDelTrash->setChecked(purgeOn(in.trashPurge));
    txtTrashDays->setEnabled(purgeOn(in.trashPurge));
    // 12.
    chkEnableURLs->setChecked(!p.disableUrls);
    chkBackup->setChecked(p.backup);
    // 13.
    txtDataLoc->setText(in.dataFolder);
    // 14.
    if (QAbstractButton* b = launchUrlButtons->button(p.urlLaunch == 1 ? 1 : 0))
        b->setChecked(true);
    rgLaunchURL->setEnabled(in.webBrowserAvailable);
    // 15.
    txtAltIE->setText(p.altIE);
    chkAltIE->setChecked(!p.altIE.isEmpty());
    txtAltIE->setEnabled(!p.altIE.isEmpty());
    // 16.
    if (!p.pastePicker) {
        // Cleared without the preset of a user's tick.
        chkPastePicker->blockSignals(true);
        chkPastePicker->setChecked(false);
        chkPastePicker->blockSignals(false);
        chkShowTrash->setChecked(false);
        hkPastePicker->clear();
        hkPastePicker->setEnabled(false);
    } else {
        chkPastePicker->blockSignals(true);
        chkPastePicker->setChecked(true);
        chkPastePicker->blockSignals(false);
        hkPastePicker->setEnabled(true);
        setHotkey(hkPastePicker, readSetting(m_store, S("PPickerHK")));
        chkShowTrash->setChecked(p.showTrash);
    }
    // 17.
    chkIgnoreHDROPS->setChecked(p.ignoreHdrops);
    chkSplash->setChecked(in.splashScreen4 != S("N"));
    if (QAbstractButton* b = imageClipsButtons->button(qBound(0, p.imageScale, 2)))
        b->setChecked(true);
    chkCompressImages->setChecked(p.compressImages);
    // 18. Inside the up-down ranges.
    txtNumClips->setValue(qBound(5, p.numClips, 50));
    txtNumBaks->setValue(qBound(1, p.numBaks, 999));
    // 19. Read from the table now.
    const bool next = readSetting(m_store, S("PasteNext")) == S("1");
    const bool prev = readSetting(m_store, S("PastePrev")) == S("1");
    const bool open = readSetting(m_store, S("OpenCB")) == S("1");
    chkPasteNext->setChecked(next);
    hkPasteNext->setEnabled(next);
    setHotkey(hkPasteNext, readSetting(m_store, S("PasteNextHK")));
    chkPastePrev->setChecked(prev);
    hkPastePrev->setEnabled(prev);
    setHotkey(hkPastePrev, readSetting(m_store, S("PastePrevHK")));
    chkOpenWindow->setChecked(open);
    hkOpenWindow->setEnabled(open);
    setHotkey(hkOpenWindow, readSetting(m_store, S("OpenCBHK")));
    const bool pause = readSetting(m_store, S("PauseCapture")) == S("1");
    chkPauseCapture->setChecked(pause);
    hkPauseCapture->setEnabled(pause);
    setHotkey(hkPauseCapture, readSetting(m_store, S("PauseCaptureHK")));
    updateCompositorBindings();
    // The Clipboard page.
    const int minutes = cboPauseMinutes->findData(readSetting(m_store, S("PauseMinutes")).toInt());
    cboPauseMinutes->setCurrentIndex(qMax(0, minutes));
    // 20.
    m_pages->setFocus();
}

void TfrmSettings::btnWavBrowseClick()
{
    const std::optional<QString> file =
        m_prompter.openFile(S("Open"), txtWavFile->text(), S("Sound Files (*.wav *.ogg *.oga);;All Files (*)"));
    if (!file)
        return;
    txtWavFile->setText(*file);
    if (playSound)
        playSound(*file);
}

void TfrmSettings::dataBrowseBtnClick()
{
    const std::optional<QString> folder = m_prompter.chooseFolder(S("Data Location"), txtDataLoc->text());
    if (folder && !folder->isEmpty())
        txtDataLoc->setText(*folder);
}

void TfrmSettings::btnDelWebClick()
{
    QFile::remove(m_in.dataFolder + S("/_history"));
    if (webHistoryDeleted)
        webHistoryDeleted();
    m_prompter.message(MsgIcon::Information, S("Cuttlebox"), S("Web history deleted."));
}

void TfrmSettings::btnDelEmailClick()
{
    QFile::remove(m_in.dataFolder + S("/_emails"));
    m_prompter.message(MsgIcon::Information, S("Cuttlebox"), S("Email history deleted."));
}

} // namespace cb
