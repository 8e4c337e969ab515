#pragma once
// The Options dialog: five pages over the settings catalog, the purge rules
// of the default and Trash categories, start with the session, and the data
// location. It reads its values when shown (formShow) and writes them in a
// fixed order on OK (btnOKClick); the caller writes the purge rules and
// reloads the settings afterwards, whichever way it closed.
#include "store/Preferences.h"

#include <QDialog>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QGroupBox;
class QKeySequenceEdit;
class QLabel;
class QLineEdit;
class QGridLayout;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace cb {

class ClipStore;
class Prompter;
class ShellRegistry;

// A category's purge rule while the dialog is open: its mode letter and its
// number, as read before the dialog (the original text is kept so that a rule
// the dialog did not change is written back exactly as it was).
struct PurgeKeep {
    QString original = QStringLiteral("N00000");
    QChar mode = QLatin1Char('N');
    qint64 days = 0;
    bool daysValid = true;

    static PurgeKeep fromText(const QString& text);
    QString text() const;       // the rule to write
};

// What the dialog shows besides the SETTINGS rows it reads itself.
struct OptionsInputs {
    Preferences prefs;          // the loaded settings
    QString dataFolder;
    QString splashScreen4;
    bool webBrowserAvailable = false;
    bool expandedAtStart = false;
    PurgeKeep defaultPurge;
    PurgeKeep trashPurge;
};

class TfrmSettings : public QDialog {
    Q_OBJECT
public:
    TfrmSettings(ClipStore& store, ShellRegistry& registry, Prompter& prompter, QWidget* parent = nullptr);
    ~TfrmSettings() override;

    // Hooks filled in by the main window's wiring; an empty hook does nothing.
    std::function<void()> withdrawProgramHotkeys;          // FormShow step 1
    std::function<void()> openSpellOptions;                // Button1; disabled while empty
    std::function<bool(const QString&)> playSound;         // the chosen sound file, to its end
    std::function<void()> webHistoryDeleted;               // empty the web view's address list
    // Moves the database to the folder, or says why it stays where it was.
    std::function<void(const QString&)> moveDataFolder;
    // The executable for the autostart entry (default: this program).
    QString executablePath;

    // FormShow: fills every page.
    void formShow(const OptionsInputs& inputs);
    // OK: checks the purge boxes, writes everything in order, closes. False
    // (dialog stays open) when a check refuses or a write fails.
    bool btnOKClick();

    // The two purge rules as the dialog leaves them (unchanged after Cancel).
    const PurgeKeep& defaultPurge() const { return m_defaultPurge; }
    const PurgeKeep& trashPurge() const { return m_trashPurge; }

    QTabWidget* pageControl() const { return m_pages; }

public slots:
    void accept() override;

private:
    void buildGeneral();
    void buildAppearance();
    void buildHotkeys();
    void buildCompositorBindings(QGridLayout* grid, int row);
    void updateCompositorBindings();
    void buildInternet();
    void buildAdvanced();
    void buildClipboard();
    void wireCompanions();
    void btnWavBrowseClick();
    void dataBrowseBtnClick();
    void btnDelWebClick();
    void btnDelEmailClick();
    bool checkPurgeBox(QCheckBox* box, QLineEdit* days);
    void writeSettings();
    void centreOverParent();

    ClipStore& m_store;
    ShellRegistry& m_registry;
    Prompter& m_prompter;
    OptionsInputs m_in;
    PurgeKeep m_defaultPurge;
    PurgeKeep m_trashPurge;
    QTabWidget* m_pages = nullptr;

public:
    // Controls by their names, for the wiring and the tests.
    // General
    QSpinBox* txtNumClips = nullptr;
    QCheckBox* chkPastePicker = nullptr;
    QKeySequenceEdit* hkPastePicker = nullptr;
    QCheckBox* chkShowTrash = nullptr;
    QGroupBox* dblClickGrp = nullptr;
    QRadioButton* rbViewProperties = nullptr;
    QRadioButton* rbCopyToClipboard = nullptr;
    QCheckBox* chkWavFile = nullptr;
    QLineEdit* txtWavFile = nullptr;
    QPushButton* btnWavBrowse = nullptr;
    QCheckBox* chkStartMin = nullptr;
    QCheckBox* chkWinStart = nullptr;
    QCheckBox* chkCloseButton = nullptr;
    QCheckBox* chkBackup = nullptr;
    QSpinBox* txtNumBaks = nullptr;
    QCheckBox* chkIgnoreHDROPS = nullptr;
    QCheckBox* chkLiveSpelling = nullptr;
    QPushButton* Button1 = nullptr;
    // Appearance
    QFontComboBox* cboCommentsFont = nullptr;
    QLineEdit* txtSizeCommentsFont = nullptr;
    QFontComboBox* cboClipFont = nullptr;
    QLineEdit* txtSizeClipFont = nullptr;
    QFontComboBox* cboListFont = nullptr;
    QLineEdit* txtSizeListFont = nullptr;
    QFontComboBox* cboCatFont = nullptr;
    QLineEdit* txtSizeCatFont = nullptr;
    QCheckBox* chkEnableURLs = nullptr;
    QComboBox* cboColors = nullptr;
    QCheckBox* chkAutoExpand = nullptr;
    QCheckBox* chkExpandOnStart = nullptr;
    QCheckBox* chkSplash = nullptr;
    QGroupBox* rgImageClips = nullptr;
    QButtonGroup* imageClipsButtons = nullptr;
    QCheckBox* chkCompressImages = nullptr;
    // Hotkeys
    QCheckBox* chkOpenWindow = nullptr;
    QKeySequenceEdit* hkOpenWindow = nullptr;
    QCheckBox* chkPasteNext = nullptr;
    QKeySequenceEdit* hkPasteNext = nullptr;
    QCheckBox* chkPastePrev = nullptr;
    QKeySequenceEdit* hkPastePrev = nullptr;
    QCheckBox* chkPauseCapture = nullptr;
    QKeySequenceEdit* hkPauseCapture = nullptr;
    // Rows of hotkeys on the page.
    static constexpr int kHotkeyRows = 4;
    // Wayland only: the compositor's binding lines for the hotkeys.
    QComboBox* cboCompositor = nullptr;
    QPlainTextEdit* txtCompositorBindings = nullptr;
    // Internet
    QGroupBox* rgLaunchURL = nullptr;
    QButtonGroup* launchUrlButtons = nullptr;
    QCheckBox* chkAltIE = nullptr;
    QLineEdit* txtAltIE = nullptr;
    QLineEdit* txtEmail = nullptr;
    QLineEdit* txtSMTP = nullptr;
    QLineEdit* txtSMTPUser = nullptr;
    QLineEdit* txtSMTPPass = nullptr;
    QPushButton* btnDelWeb = nullptr;
    QPushButton* btnDelEmail = nullptr;
    QLineEdit* txtDelicious = nullptr;
    // Advanced
    QCheckBox* chkIgnoreText = nullptr;
    QLineEdit* txtTextSize = nullptr;
    QCheckBox* chkIgnoreImage = nullptr;
    QLineEdit* txtImageSize = nullptr;
    QCheckBox* chkDelDef = nullptr;
    QLineEdit* txtDefDays = nullptr;
    QCheckBox* chkDelTrash = nullptr;
    QLineEdit* txtTrashDays = nullptr;
    QLineEdit* txtDataLoc = nullptr;
    QPushButton* DataBrowseBtn = nullptr;
    // Clipboard
    QComboBox* cboPauseMinutes = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

// How long a pause of capture lasts (caption, PauseMinutes; 0: until resumed).
QList<QPair<QString, int>> pauseMinutesChoices();

// The colour box's colours (name, URLColor value with red in the low byte).
QList<QPair<QString, qint64>> optionsColorChoices();

} // namespace cb
