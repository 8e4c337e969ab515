// The Options dialog's OK: the purge boxes are checked first, then every
// value is written in its fixed order.
#include "app/AutostartEntry.h"
#include "app/ShellRegistry.h"
#include "app/TfrmSettings.h"

#include "platform/Prompter.h"
#include "platform/ShortcutText.h"
#include "store/ClipStore.h"
#include "store/ProtectedSecret.h"
#include "store/SettingsTable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontComboBox>
#include <QGuiApplication>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace cb {

namespace {

QString S(const char* s) { return QString::fromLatin1(s); }
QString flag(bool on) { return on ? S("1") : S("0"); }

// The box's number without leading zeros ("0" for zeros only, "" for empty).
QString plainNumber(const QString& digits)
{
    qsizetype i = 0;
    while (i + 1 < digits.size() && digits.at(i) == QLatin1Char('0'))
        ++i;
    return digits.mid(i);
}

// A number box emptied (or made 0 where 0 means nothing) keeps what it held.
QString numberOr(const QLineEdit* box, qint64 previous, bool zeroAllowed)
{
    const QString n = plainNumber(box->text());
    if (n.isEmpty() || (!zeroAllowed && n == S("0")) || n.size() > 15)
        return QString::number(previous);
    return n;
}

QString hotkeyText(const QKeySequenceEdit* box)
{
    const QKeySequence seq = box->keySequence();
    if (seq.isEmpty())
        return QString();
    const QKeyCombination chord = seq[0];
    KeyCombo combo;
    combo.key = int(chord.key());
    combo.modifiers = chord.keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    return shortcutText(combo);
}

class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

bool TfrmSettings::checkPurgeBox(QCheckBox* box, QLineEdit* days)
{
    if (!box->isChecked())
        return true;
    const QString n = plainNumber(days->text());
    const QString which = box == chkDelDef ? S("default category") : S("Trash");
    if (n.isEmpty()) {
        m_prompter.message(MsgIcon::Warning, S("Cuttlebox"),
                           S("Please enter the number of days after which clips of the %1 are deleted.").arg(which));
        m_pages->setCurrentIndex(4);
        days->setFocus();
        return false;
    }
    if (n == S("0")) {
        const MsgResult r = m_prompter.message(
            MsgIcon::Warning, S("Cuttlebox"),
            S("A purge after 0 days deletes every clip of the %1 at the next start.\n"
              "Do you want to continue?").arg(which),
            MsgButtons::YesNo);
        if (r != MsgResult::Yes) {
            m_pages->setCurrentIndex(4);
            days->setFocus();
            return false;
        }
    }
    return true;
}

bool TfrmSettings::btnOKClick()
{
    // Checked before anything is written, so a refusal leaves every setting
    // and both purge rules as they were.
    if (!checkPurgeBox(chkDelDef, txtDefDays) || !checkPurgeBox(chkDelTrash, txtTrashDays))
        return false;
    try {
        WaitCursor wait;
        writeSettings();
    } catch (const std::exception& e) {
        m_prompter.error(QString::fromUtf8(e.what()));
        return false;
    }
    // 14. The data folder last: everything above is written to the old file
    // and moves with it.
    if (txtDataLoc->text() != m_in.dataFolder && moveDataFolder)
        moveDataFolder(txtDataLoc->text());
    return true;
}

void TfrmSettings::writeSettings()
{
    const Preferences& p = m_in.prefs;
    ClipStore::Transaction tx(m_store);
    auto put = [this](const char* key, const QString& value) { writeSetting(m_store, S(key), value); };
    // 1.
    put("CommentFont", cboCommentsFont->currentText());
    put("ClipListFont", cboListFont->currentText());
    put("CatFont", cboCatFont->currentText());
    put("DefFont", cboClipFont->currentText());
    // 2.
    put("CommentSize", numberOr(txtSizeCommentsFont, p.commentSize, false));
    put("DefSize", numberOr(txtSizeClipFont, p.defSize, false));
    put("SizeClipListFont", numberOr(txtSizeListFont, p.sizeClipListFont, false));
    put("SizeCatFont", numberOr(txtSizeCatFont, p.sizeCatFont, false));
    // 3.
    put("WavFile", txtWavFile->text());
    put("NumClips", QString::number(txtNumClips->value()));
    put("NumBaks", QString::number(txtNumBaks->value()));
    put("DblClick", rbCopyToClipboard->isChecked() ? S("2") : S("1"));
    // 4. The password only in its sealed form.
    put("email", txtEmail->text());
    put("smtpserver", txtSMTP->text());
    put("smtpuser", txtSMTPUser->text());
    put("smtppass", protectSecret(txtSMTPPass->text()));
    put("delicious", txtDelicious->text());
    // 5.
    put("livespelling", chkLiveSpelling->isChecked() ? S("-1") : S("0"));
    // 6.
    put("StartMin", flag(chkStartMin->isChecked()));
    put("WinStart", flag(chkWinStart->isChecked()));
    if (chkWinStart->isChecked()) {
        QString error;
        const QString exe = executablePath.isEmpty() ? QCoreApplication::applicationFilePath() : executablePath;
        if (!addAutostartEntry(exe, &error))
            throw std::runtime_error(error.toStdString());
    } else {
        removeAutostartEntry();
    }
    // 7.
    put("CloseButton", flag(chkCloseButton->isChecked()));
    put("PlayWav", flag(chkWavFile->isChecked()));
    put("IgnoreText", flag(chkIgnoreText->isChecked()));
    put("IgnoreImage", flag(chkIgnoreImage->isChecked()));
    put("PastePicker", flag(chkPastePicker->isChecked()));
    put("ShowTrash", flag(chkShowTrash->isChecked()));
    // 8.
    put("PPickerHK", hotkeyText(hkPastePicker));
    // 9.
    put("TextSize", numberOr(txtTextSize, p.textSize, true));
    put("ImageSize", numberOr(txtImageSize, p.imageSize, true));
    // 10. Kept for the caller, who writes them after the dialog.
    PurgeKeep def = m_defaultPurge;
    PurgeKeep trash = m_trashPurge;
    for (auto [box, days, keep] : {std::tuple{chkDelDef, txtDefDays, &def}, std::tuple{chkDelTrash, txtTrashDays, &trash}}) {
        keep->mode = box->isChecked() ? QLatin1Char('D') : QLatin1Char('N');
        const QString n = plainNumber(days->text()).left(5);
        keep->days = box->isChecked() ? n.toLongLong() : 0;
        keep->daysValid = true;
    }
    // 11.
    put("DisableURLs", chkEnableURLs->isChecked() ? S("0") : S("1"));
    put("Backup", flag(chkBackup->isChecked()));
    put("URLLaunch", QString::number(qMax(0, launchUrlButtons->checkedId())));
    put("URLColor", QString::number(cboColors->currentData().toLongLong()));
    put("AutoExpand", chkAutoExpand->isChecked() ? S("True") : S("False"));
    put("ExpandOnStart", chkExpandOnStart->isChecked() ? S("True") : S("False"));
    put("AltIE", chkAltIE->isChecked() ? txtAltIE->text() : QString());
    put("IgnoreHDROPS", flag(chkIgnoreHDROPS->isChecked()));
    // 13 (the registry value of step 12 follows the commit).
    put("ImageScale", QString::number(qMax(0, imageClipsButtons->checkedId())));
    put("CompressImages", flag(chkCompressImages->isChecked()));
    put("PasteNext", flag(chkPasteNext->isChecked()));
    put("PasteNextHK", hotkeyText(hkPasteNext));
    put("PastePrev", flag(chkPastePrev->isChecked()));
    put("PastePrevHK", hotkeyText(hkPastePrev));
    put("OpenCB", flag(chkOpenWindow->isChecked()));
    put("OpenCBHK", hotkeyText(hkOpenWindow));
    put("PauseCapture", flag(chkPauseCapture->isChecked()));
    put("PauseCaptureHK", hotkeyText(hkPauseCapture));
    put("PauseMinutes", QString::number(cboPauseMinutes->currentData().toInt()));
    tx.commit();
    // 12. A failed registry write is ignored.
    m_registry.write(S("SplashScreen4"), chkSplash->isChecked() ? S("Y") : S("N"));
    m_defaultPurge = def;
    m_trashPurge = trash;
}

} // namespace cb
