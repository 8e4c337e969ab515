#pragma once
// The Window Routing dialog: switches routing on and off and sets the source
// window, the target window and the two keystroke scripts. OK writes the five
// settings and updates the in-memory copies the way the settings load does.
#include "platform/Desktop.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace cb {

class ClipStore;
class Prompter;
struct Preferences;

class TfrmWindowRouting : public QDialog {
    Q_OBJECT
public:
    TfrmWindowRouting(Desktop& desktop, ClipStore& store, Preferences& prefs, Prompter* prompter,
                      QWidget* parent = nullptr);

    // Titles the window lists offer: visible titled windows, front to back,
    // each once, without our own windows.
    static QStringList windowTitles(Desktop& desktop, const QList<WindowId>& ownWindows = {});

    QCheckBox* chkWindowRouting = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* cboSourceWindow = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cboWindowTitle = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLabel* Label2 = nullptr;
    QPlainTextEdit* txtPrePaste = nullptr;
    QLabel* Label3 = nullptr;
    QPlainTextEdit* txtPostPaste = nullptr;
    QPushButton* Button1 = nullptr; // OK
    QPushButton* Button2 = nullptr; // Cancel
    QPushButton* Button3 = nullptr; // Help

    void FormShow();
    void chkWindowRoutingClick();
    void SpeedButton1Click(); // refreshes the target list
    void SpeedButton2Click(); // refreshes the source list
    // OK: writes the settings; false (dialog stays open) when that failed.
    bool Button1Click();

private:
    void fillList(QComboBox* box, bool withAnyWindow);
    QList<WindowId> ownWindows() const;

    Desktop& m_desktop;
    ClipStore& m_store;
    Preferences& m_prefs;
    Prompter* m_prompter;
};

} // namespace cb
