#pragma once
// The clip properties dialog ("Properties"): one clip's details on the
// "Details" tab (type, size, date, name, window, URL, hotkey and how it
// pastes) and its comments on the "Comments" tab. Save writes the clip's row
// in one UPDATE; a hotkey another clip already has is refused.
#include "store/ClipRecord.h"

#include <QDialog>
#include <QIcon>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;

namespace cb {

class ClipStore;
class Prompter;

class TfrmProperties : public QDialog {
    Q_OBJECT
public:
    // typeIcon gives the 32 x 32 picture for an image index: 0 bitmap, 1 text
    // with a web address, 2 text, 3 file list, 4 metafile (may be empty).
    TfrmProperties(ClipStore& store, Prompter& prompter, qint64 rowId, QWidget* parent = nullptr,
                   std::function<QIcon(int)> typeIcon = {});

    // What Save wrote (name, window, URL, notes, hotkey and action as
    // stored); nullopt until then.
    std::optional<ClipRecord> saved() const { return m_saved; }
    qint64 rowId() const { return m_rowId; }
    // The type icon's index for the loaded clip (-1 before loading).
    int imageIndex() const { return m_imageIndex; }

    // Handlers, public for tests.
    void FormShow();
    void tcChange();
    void chkHotKeyClick();
    void cboSysKeysChange();
    void chkPasteClick();
    void chkSendkeysClick();
    void btnOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildWidgets();
    void placeOnScreen();
    bool typingAllowed() const;

    ClipStore& m_store;
    Prompter& m_prompter;
    qint64 m_rowId;
    std::function<QIcon(int)> m_typeIcon;
    std::optional<ClipRecord> m_saved;
    QString m_catId;
    QString m_size;
    QString m_type;
    int m_imageIndex = -1;
    bool m_shown = false;

    QTabBar* m_tc = nullptr;
    QLabel* m_imgtyp = nullptr;
    QLabel* m_lblType = nullptr;
    QLabel* m_lblSize = nullptr;
    QLabel* m_lblDate = nullptr;
    QLabel* m_lblName = nullptr;
    QLabel* m_lblWin = nullptr;
    QLabel* m_lblURL = nullptr;
    QLineEdit* m_txtName = nullptr;
    QLineEdit* m_txtWindow = nullptr;
    QLineEdit* m_txtURL = nullptr;
    QGroupBox* m_grpHot = nullptr;
    QCheckBox* m_chkHotKey = nullptr;
    QComboBox* m_cboSysKeys = nullptr;
    QLabel* m_lblHotKeySep = nullptr;
    QComboBox* m_cboHotKey = nullptr;
    QCheckBox* m_chkPaste = nullptr;
    QCheckBox* m_chkSendkeys = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
};

} // namespace cb
