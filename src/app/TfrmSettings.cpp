#include "app/TfrmSettings.h"

#include "browse/TfrmCatProps.h"
#include "capture/OversizedCopy.h"
#include "paste/CompositorBindingList.h"
#include "platform/DesktopChoice.h"
#include "platform/Prompter.h"
#include "store/PurgeOptions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QFontDatabase>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace cb {

namespace {

QString S(const char* s) { return QString::fromLatin1(s); }

template <typename W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLineEdit* digitBox(QWidget* parent, const char* name, int width = 60)
{
    auto* e = named(new QLineEdit(parent), name);
    acceptDigitsOnly(e);
    e->setFixedWidth(width);
    return e;
}

QKeySequenceEdit* hotkeyBox(QWidget* parent, const char* name)
{
    auto* e = named(new QKeySequenceEdit(parent), name);
    // One combination only: the first chord of whatever was typed.
    QObject::connect(e, &QKeySequenceEdit::keySequenceChanged, e, [e](const QKeySequence& seq) {
        if (seq.count() > 1)
            e->setKeySequence(QKeySequence(seq[0]));
    });
    QObject::connect(e, &QKeySequenceEdit::editingFinished, e, [e] {
        // A modifier alone is no combination.
        const QKeySequence seq = e->keySequence();
        if (!seq.isEmpty()) {
            const int key = seq[0].key();
            if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta)
                e->clear();
        }
    });
    return e;
}

QIcon colorSwatch(const QColor& c)
{
    QPixmap px(16, 12);
    px.fill(c);
    QPainter p(&px);
    p.setPen(Qt::black);
    p.drawRect(0, 0, 15, 11);
    return QIcon(px);
}

qint64 colorValue(int r, int g, int b)
{
    return qint64(r) | (qint64(g) << 8) | (qint64(b) << 16);
}

} // namespace

PurgeKeep PurgeKeep::fromText(const QString& text)
{
    PurgeKeep k;
    k.original = text;
    const PurgeOptions p = parsePurgeOptions(text);
    k.mode = p.mode;
    k.days = p.countValid ? p.count : 0;
    k.daysValid = p.countValid;
    return k;
}

QString PurgeKeep::text() const
{
    const PurgeKeep read = fromText(original);
    // Unchanged by the dialog: written back exactly as it was read.
    if (read.mode == mode && read.days == days && read.daysValid == daysValid)
        return original;
    return formatPurgeOptions(mode, days);
}

QList<QPair<QString, int>> pauseMinutesChoices()
{
    return {{S("when resumed"), 0},
            {S("after 1 minute"), 1},
            {S("after 5 minutes"), 5},
            {S("after 15 minutes"), 15},
            {S("after 60 minutes"), 60}};
}

QList<QPair<QString, qint64>> optionsColorChoices()
{
    return {
        {S("Black"), colorValue(0, 0, 0)},         {S("Maroon"), colorValue(128, 0, 0)},
        {S("Green"), colorValue(0, 128, 0)},       {S("Olive"), colorValue(128, 128, 0)},
        {S("Navy"), colorValue(0, 0, 128)},        {S("Purple"), colorValue(128, 0, 128)},
        {S("Teal"), colorValue(0, 128, 128)},      {S("Gray"), colorValue(128, 128, 128)},
        {S("Silver"), colorValue(192, 192, 192)},  {S("Red"), colorValue(255, 0, 0)},
        {S("Lime"), colorValue(0, 255, 0)},        {S("Yellow"), colorValue(255, 255, 0)},
        {S("Blue"), colorValue(0, 0, 255)},        {S("Fuchsia"), colorValue(255, 0, 255)},
        {S("Aqua"), colorValue(0, 255, 255)},      {S("White"), colorValue(255, 255, 255)},
    };
}

TfrmSettings::TfrmSettings(ClipStore& store, ShellRegistry& registry, Prompter& prompter, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_store(store), m_registry(registry), m_prompter(prompter)
{
    setObjectName(S("TfrmSettings"));
    setWindowTitle(S("Options"));
    m_pages = named(new QTabWidget(this), "PageControl1");
    buildGeneral();
    buildAppearance();
    buildHotkeys();
    buildInternet();
    buildAdvanced();
    buildClipboard();

    auto* buttons = new QDialogButtonBox(this);
    btnOK = named(buttons->addButton(S("OK"), QDialogButtonBox::AcceptRole), "btnOK");
    btnOK->setDefault(true);
    btnCancel = named(buttons->addButton(S("Cancel"), QDialogButtonBox::RejectRole), "btnCancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmSettings::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmSettings::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(buttons);
    wireCompanions();
    // Designed for a 324 x 441 client area; the layout may need a little more.
    resize(minimumSizeHint().expandedTo(QSize(324, 441)));
}

TfrmSettings::~TfrmSettings() = default;

void TfrmSettings::buildGeneral()
{
    auto* page = new QWidget(m_pages);
    auto* v = new QVBoxLayout(page);

    auto* clipsRow = new QHBoxLayout;
    txtNumClips = named(new QSpinBox(page), "txtNumClips");
    txtNumClips->setRange(5, 50);
    clipsRow->addWidget(new QLabel(S("Show"), page));
    clipsRow->addWidget(txtNumClips);
    clipsRow->addWidget(new QLabel(S("clips in tray menu and PastePicker."), page));
    clipsRow->addStretch();
    v->addLayout(clipsRow);

    auto* pickerRow = new QHBoxLayout;
    chkPastePicker = named(new QCheckBox(S("Display PastePicker Box  with:"), page), "chkPastePicker");
    hkPastePicker = hotkeyBox(page, "hkPastePicker");
    pickerRow->addWidget(chkPastePicker);
    pickerRow->addWidget(hkPastePicker);
    v->addLayout(pickerRow);
    chkShowTrash = named(new QCheckBox(S("Display Items in Trash Category"), page), "chkShowTrash");
    v->addWidget(chkShowTrash);

    dblClickGrp = named(new QGroupBox(S("Double Click Action : "), page), "dblClickGrp");
    auto* dbl = new QHBoxLayout(dblClickGrp);
    rbViewProperties = named(new QRadioButton(S("View Properties"), dblClickGrp), "rbViewProperties");
    rbCopyToClipboard = named(new QRadioButton(S("Copy To Clipboard"), dblClickGrp), "rbCopyToClipboard");
    dbl->addWidget(rbViewProperties);
    dbl->addWidget(rbCopyToClipboard);
    v->addWidget(dblClickGrp);

    chkWavFile = named(new QCheckBox(S("Play this sound file when capturing clips :"), page), "chkWavFile");
    v->addWidget(chkWavFile);
    auto* wavRow = new QHBoxLayout;
    txtWavFile = named(new QLineEdit(page), "txtWavFile");
    btnWavBrowse = named(new QPushButton(S("..."), page), "btnWavBrowse");
    btnWavBrowse->setFixedWidth(30);
    wavRow->addWidget(txtWavFile);
    wavRow->addWidget(btnWavBrowse);
    v->addLayout(wavRow);

    chkStartMin = named(new QCheckBox(S("Start Minimized."), page), "chkStartMin");
    chkWinStart = named(new QCheckBox(S("Start Cuttlebox when I log in"), page), "chkWinStart");
    v->addWidget(chkStartMin);
    v->addWidget(chkWinStart);
    auto* closeGrp = new QGroupBox(S("Close Button : "), page);
    auto* closeRow = new QHBoxLayout(closeGrp);
    chkCloseButton = named(new QCheckBox(S("Minimizes Window."), closeGrp), "chkCloseButton");
    closeRow->addWidget(chkCloseButton);
    v->addWidget(closeGrp);

    auto* bakRow = new QHBoxLayout;
    chkBackup = named(new QCheckBox(S("Create copy on exit."), page), "chkBackup");
    txtNumBaks = named(new QSpinBox(page), "txtNumBaks");
    txtNumBaks->setRange(1, 999);
    bakRow->addWidget(chkBackup);
    bakRow->addStretch();
    bakRow->addWidget(new QLabel(S("Keep"), page));
    bakRow->addWidget(txtNumBaks);
    bakRow->addWidget(new QLabel(S("Backups"), page));
    v->addLayout(bakRow);

    chkIgnoreHDROPS = named(new QCheckBox(S("Ignore Drop Files."), page), "chkIgnoreHDROPS");
    v->addWidget(chkIgnoreHDROPS);
    auto* spellRow = new QHBoxLayout;
    chkLiveSpelling = named(new QCheckBox(S("Enable Live Spell Checking"), page), "chkLiveSpelling");
    Button1 = named(new QPushButton(S("Options..."), page), "Button1");
    spellRow->addWidget(chkLiveSpelling);
    spellRow->addStretch();
    spellRow->addWidget(Button1);
    v->addLayout(spellRow);
    v->addStretch();
    m_pages->addTab(page, S("General"));
}

void TfrmSettings::buildAppearance()
{
    auto* page = new QWidget(m_pages);
    auto* v = new QVBoxLayout(page);
    auto* fonts = new QGridLayout;
    struct Row {
        const char* caption;
        QFontComboBox*& combo;
        const char* comboName;
        QLineEdit*& size;
        const char* sizeName;
    } rows[] = {
        {"Comments : ", cboCommentsFont, "cboCommentsFont", txtSizeCommentsFont, "txtSizeCommentsFont"},
        {"Plain Text Clip :", cboClipFont, "cboClipFont", txtSizeClipFont, "txtSizeClipFont"},
        {"Clip List:", cboListFont, "cboListFont", txtSizeListFont, "txtSizeListFont"},
        {"Categories:", cboCatFont, "cboCatFont", txtSizeCatFont, "txtSizeCatFont"},
    };
    int r = 0;
    for (Row& row : rows) {
        row.combo = named(new QFontComboBox(page), row.comboName);
        row.combo->setFontFilters(QFontComboBox::ScalableFonts | QFontComboBox::NonScalableFonts);
        row.size = digitBox(page, row.sizeName, 40);
        fonts->addWidget(new QLabel(QString::fromLatin1(row.caption), page), r, 0);
        fonts->addWidget(row.combo, r, 1);
        fonts->addWidget(new QLabel(S("Size: "), page), r, 2);
        fonts->addWidget(row.size, r, 3);
        ++r;
    }
    fonts->setColumnStretch(1, 1);
    v->addLayout(fonts);

    chkEnableURLs = named(new QCheckBox(S("Enable URLs in Clip List"), page), "chkEnableURLs");
    v->addWidget(chkEnableURLs);
    auto* colorRow = new QHBoxLayout;
    cboColors = named(new QComboBox(page), "cboColors");
    for (const auto& [name, value] : optionsColorChoices())
        cboColors->addItem(colorSwatch(QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF))),
                           name, value);
    colorRow->addWidget(new QLabel(S("Active URL Color:"), page));
    colorRow->addWidget(cboColors, 1);
    v->addLayout(colorRow);
    chkAutoExpand = named(new QCheckBox(S("Auto Expand Selection"), page), "chkAutoExpand");
    chkExpandOnStart = named(new QCheckBox(S("Expand on Startup"), page), "chkExpandOnStart");
    v->addWidget(chkAutoExpand);
    v->addWidget(chkExpandOnStart);
    chkSplash = named(new QCheckBox(S("Enable Splash Screen - Displays Startup Progress."), page), "chkSplash");
    v->addWidget(chkSplash);
    auto* note = new QLabel(S("The larger the database the longer startup will take."), page);
    note->setIndent(20);
    v->addWidget(note);

    rgImageClips = named(new QGroupBox(S("Image Clips : "), page), "rgImageClips");
    imageClipsButtons = new QButtonGroup(rgImageClips);
    auto* img = new QHBoxLayout(rgImageClips);
    int id = 0;
    for (const char* caption : {"Scroll", "Scale", "Stretch"}) {
        auto* b = new QRadioButton(QString::fromLatin1(caption), rgImageClips);
        imageClipsButtons->addButton(b, id++);
        img->addWidget(b);
    }
    v->addWidget(rgImageClips);
    chkCompressImages = named(new QCheckBox(S("Store new pictures compressed (PNG)"), page), "chkCompressImages");
    chkCompressImages->setToolTip(S("Off: new pictures are stored as BMP files, for tools that read only those"));
    v->addWidget(chkCompressImages);
    v->addStretch();
    m_pages->addTab(page, S("Appearance"));
}

void TfrmSettings::buildHotkeys()
{
    auto* page = new QWidget(m_pages);
    auto* grid = new QGridLayout(page);
    chkOpenWindow = named(new QCheckBox(S("Open Cuttlebox:"), page), "chkOpenWindow");
    hkOpenWindow = hotkeyBox(page, "hkOpenWindow");
    chkPasteNext = named(new QCheckBox(S("Next Clip:"), page), "chkPasteNext");
    hkPasteNext = hotkeyBox(page, "hkPasteNext");
    chkPastePrev = named(new QCheckBox(S("Previous Clip:"), page), "chkPastePrev");
    hkPastePrev = hotkeyBox(page, "hkPastePrev");
    grid->addWidget(chkOpenWindow, 0, 0);
    grid->addWidget(hkOpenWindow, 0, 1);
    grid->addWidget(chkPasteNext, 1, 0);
    grid->addWidget(hkPasteNext, 1, 1);
    grid->addWidget(chkPastePrev, 2, 0);
    grid->addWidget(hkPastePrev, 2, 1);
    chkPauseCapture = named(new QCheckBox(S("Pause Capture:"), page), "chkPauseCapture");
    hkPauseCapture = hotkeyBox(page, "hkPauseCapture");
    grid->addWidget(chkPauseCapture, 3, 0);
    grid->addWidget(hkPauseCapture, 3, 1);
    grid->setRowStretch(kHotkeyRows, 1);
    if (desktopChoice().kind == DesktopKind::Wayland)
        buildCompositorBindings(grid, kHotkeyRows + 1);
    m_pages->addTab(page, S("Hotkeys"));
}

void TfrmSettings::buildCompositorBindings(QGridLayout* grid, int row)
{
    // Wayland lets no program take a hotkey: the compositor's own binding
    // runs our command line instead.
    auto* page = grid->parentWidget();
    auto* note = new QLabel(S("On Wayland the desktop keeps the hotkeys. Add these lines to your "
                              "compositor's configuration (then reload it):"), page);
    note->setWordWrap(true);
    cboCompositor = named(new QComboBox(page), "cboCompositor");
    cboCompositor->addItems({S("sway (~/.config/sway/config)"), S("Hyprland (~/.config/hypr/hyprland.conf)")});
    txtCompositorBindings = named(new QPlainTextEdit(page), "txtCompositorBindings");
    txtCompositorBindings->setReadOnly(true);
    txtCompositorBindings->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtCompositorBindings->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    grid->addWidget(note, row, 0, 1, 2);
    grid->addWidget(cboCompositor, row + 1, 0, 1, 2);
    grid->addWidget(txtCompositorBindings, row + 2, 0, 1, 2);
    grid->setRowStretch(kHotkeyRows, 0);
    grid->setRowStretch(row + 2, 1);
    auto refresh = [this] { updateCompositorBindings(); };
    connect(cboCompositor, &QComboBox::currentIndexChanged, this, refresh);
    for (QKeySequenceEdit* box : {hkPastePicker, hkOpenWindow, hkPasteNext, hkPastePrev, hkPauseCapture})
        if (box)
            connect(box, &QKeySequenceEdit::keySequenceChanged, this, refresh);
    for (QCheckBox* box : {chkPastePicker, chkOpenWindow, chkPasteNext, chkPastePrev, chkPauseCapture})
        if (box)
            connect(box, &QCheckBox::toggled, this, refresh);
}

void TfrmSettings::updateCompositorBindings()
{
    if (!txtCompositorBindings)
        return;
    auto combo = [](QCheckBox* on, QKeySequenceEdit* box) -> std::optional<KeyCombo> {
        if (!on || !box || !on->isChecked() || box->keySequence().isEmpty())
            return std::nullopt;
        const QKeyCombination chord = box->keySequence()[0];
        return KeyCombo{chord.keyboardModifiers(), int(chord.key())};
    };
    ProgramHotkeyCombos program;
    program.picker = combo(chkPastePicker, hkPastePicker);
    program.openWindow = combo(chkOpenWindow, hkOpenWindow);
    program.nextClip = combo(chkPasteNext, hkPasteNext);
    program.previousClip = combo(chkPastePrev, hkPastePrev);
    program.pause = combo(chkPauseCapture, hkPauseCapture);
    const Compositor compositor = cboCompositor->currentIndex() == 1 ? Compositor::Hyprland : Compositor::Sway;
    const QString program_ = executablePath.isEmpty() ? QCoreApplication::applicationFilePath() : executablePath;
    txtCompositorBindings->setPlainText(
        compositorBindingList(compositor, program, storedClipHotkeys(m_store), program_));
}

void TfrmSettings::buildInternet()
{
    auto* page = new QWidget(m_pages);
    auto* v = new QVBoxLayout(page);
    rgLaunchURL = named(new QGroupBox(S("Launching URLs : "), page), "rgLaunchURL");
    launchUrlButtons = new QButtonGroup(rgLaunchURL);
    auto* launch = new QVBoxLayout(rgLaunchURL);
    int id = 0;
    for (const char* caption :
         {"Launch Internet Links in External Browser", "Launch Internet Links in Internal Browser"}) {
        auto* b = new QRadioButton(QString::fromLatin1(caption), rgLaunchURL);
        launchUrlButtons->addButton(b, id++);
        launch->addWidget(b);
    }
    v->addWidget(rgLaunchURL);

    auto* legacy = new QGroupBox(S("Legacy Browser : "), page);
    auto* lv = new QVBoxLayout(legacy);
    chkAltIE = named(new QCheckBox(S("Attempt to get URL from Following Browser:"), legacy), "chkAltIE");
    txtAltIE = named(new QLineEdit(legacy), "txtAltIE");
    auto* altNote = new QLabel(S("Enter the name as it appears in the title bar ..."), legacy);
    lv->addWidget(chkAltIE);
    lv->addWidget(txtAltIE);
    lv->addWidget(altNote);
    v->addWidget(legacy);

    auto* mail = new QGridLayout;
    txtEmail = named(new QLineEdit(page), "txtEmail");
    txtSMTP = named(new QLineEdit(page), "txtSMTP");
    txtSMTPUser = named(new QLineEdit(page), "txtSMTPUser");
    txtSMTPPass = named(new QLineEdit(page), "txtSMTPPass");
    txtSMTPPass->setEchoMode(QLineEdit::Password);
    mail->addWidget(new QLabel(S("Email Address : "), page), 0, 0);
    mail->addWidget(txtEmail, 0, 1);
    mail->addWidget(new QLabel(S("SMTP Server : "), page), 1, 0);
    mail->addWidget(txtSMTP, 1, 1);
    mail->addWidget(new QLabel(S("Username:"), page), 2, 0);
    mail->addWidget(txtSMTPUser, 2, 1);
    mail->addWidget(new QLabel(S("Password:"), page), 3, 0);
    mail->addWidget(txtSMTPPass, 3, 1);
    v->addLayout(mail);

    auto* histRow = new QHBoxLayout;
    btnDelWeb = named(new QPushButton(S("Delete Web History"), page), "btnDelWeb");
    btnDelEmail = named(new QPushButton(S("Delete Email History"), page), "btnDelEmail");
    histRow->addWidget(btnDelWeb);
    histRow->addWidget(btnDelEmail);
    v->addLayout(histRow);

    // Kept and saved, shown nowhere.
    auto* hidden = new QGroupBox(page);
    auto* hv = new QVBoxLayout(hidden);
    txtDelicious = named(new QLineEdit(hidden), "txtDelicious");
    hv->addWidget(txtDelicious);
    hidden->setVisible(false);
    v->addWidget(hidden);
    v->addStretch();
    m_pages->addTab(page, S("Internet"));
}

void TfrmSettings::buildAdvanced()
{
    auto* page = new QWidget(m_pages);
    auto* v = new QVBoxLayout(page);
    auto* limits = new QGridLayout;
    chkIgnoreText = named(new QCheckBox(S("Ignore text clips larger than :"), page), "chkIgnoreText");
    txtTextSize = digitBox(page, "txtTextSize", 80);
    chkIgnoreImage = named(new QCheckBox(S("Ignore images larger than :"), page), "chkIgnoreImage");
    txtImageSize = digitBox(page, "txtImageSize", 80);
    limits->addWidget(chkIgnoreText, 0, 0);
    limits->addWidget(txtTextSize, 0, 1);
    limits->addWidget(new QLabel(S("bytes"), page), 0, 2);
    limits->addWidget(chkIgnoreImage, 1, 0);
    limits->addWidget(txtImageSize, 1, 1);
    limits->addWidget(new QLabel(S("bytes"), page), 1, 2);
    limits->setColumnStretch(2, 1);
    v->addLayout(limits);
    // What no setting lifts: such copies are counted and reported, not stored.
    auto* fixedLimits = named(new QLabel(fixedCaptureLimitsText(), page), "lblFixedLimits");
    fixedLimits->setWordWrap(true);
    v->addWidget(fixedLimits);

    auto* purge = new QGroupBox(S("Auto Purge : "), page);
    auto* pg = new QGridLayout(purge);
    chkDelDef = named(new QCheckBox(S("Delete clips in default category"), purge), "chkDelDef");
    txtDefDays = digitBox(purge, "txtDefDays", 50);
    chkDelTrash = named(new QCheckBox(S("Delete clips from Trash folder"), purge), "chkDelTrash");
    txtTrashDays = digitBox(purge, "txtTrashDays", 50);
    pg->addWidget(chkDelDef, 0, 0, 1, 4);
    pg->addWidget(new QLabel(S("which are older than : "), purge), 1, 0);
    pg->addWidget(txtDefDays, 1, 1);
    pg->addWidget(new QLabel(S("days"), purge), 1, 2);
    pg->addWidget(chkDelTrash, 2, 0, 1, 4);
    pg->addWidget(new QLabel(S("which are older than : "), purge), 3, 0);
    pg->addWidget(txtTrashDays, 3, 1);
    pg->addWidget(new QLabel(S("days"), purge), 3, 2);
    pg->setColumnStretch(3, 1);
    v->addWidget(purge);

    auto* loc = new QGroupBox(S("Data Location : "), page);
    auto* lr = new QHBoxLayout(loc);
    txtDataLoc = named(new QLineEdit(loc), "txtDataLoc");
    txtDataLoc->setReadOnly(true);
    DataBrowseBtn = named(new QPushButton(S("..."), loc), "DataBrowseBtn");
    DataBrowseBtn->setFixedWidth(30);
    lr->addWidget(txtDataLoc);
    lr->addWidget(DataBrowseBtn);
    v->addWidget(loc);
    v->addStretch();
    m_pages->addTab(page, S("Advanced"));
}

void TfrmSettings::buildClipboard()
{
    auto* page = new QWidget(m_pages);
    auto* v = new QVBoxLayout(page);
    auto* pauseRow = new QHBoxLayout;
    cboPauseMinutes = named(new QComboBox(page), "cboPauseMinutes");
    for (const auto& [caption, minutes] : pauseMinutesChoices())
        cboPauseMinutes->addItem(caption, minutes);
    auto* pauseLabel = new QLabel(S("A pause of capture &ends:"), page);
    pauseLabel->setBuddy(cboPauseMinutes);
    pauseRow->addWidget(pauseLabel);
    pauseRow->addWidget(cboPauseMinutes);
    pauseRow->addStretch();
    v->addLayout(pauseRow);
    v->addStretch();
    m_pages->addTab(page, S("Clipboard"));
}

void TfrmSettings::wireCompanions()
{
    auto pair = [this](QCheckBox* box, std::initializer_list<QWidget*> companions) {
        for (QWidget* w : companions)
            connect(box, &QCheckBox::toggled, w, &QWidget::setEnabled);
    };
    pair(chkWavFile, {txtWavFile, btnWavBrowse});
    pair(chkIgnoreText, {txtTextSize});
    pair(chkIgnoreImage, {txtImageSize});
    pair(chkDelDef, {txtDefDays});
    pair(chkDelTrash, {txtTrashDays});
    pair(chkAltIE, {txtAltIE});
    pair(chkPasteNext, {hkPasteNext});
    pair(chkPastePrev, {hkPastePrev});
    pair(chkOpenWindow, {hkOpenWindow});
    pair(chkPauseCapture, {hkPauseCapture});
    connect(chkPastePicker, &QCheckBox::toggled, this, [this](bool on) {
        hkPastePicker->setEnabled(on);
        if (!on)
            hkPastePicker->clear();
        else if (!m_in.prefs.pastePicker)
            hkPastePicker->setKeySequence(QKeySequence(S("CTRL+V")));
    });
    connect(btnWavBrowse, &QPushButton::clicked, this, &TfrmSettings::btnWavBrowseClick);
    connect(DataBrowseBtn, &QPushButton::clicked, this, &TfrmSettings::dataBrowseBtnClick);
    connect(btnDelWeb, &QPushButton::clicked, this, &TfrmSettings::btnDelWebClick);
    connect(btnDelEmail, &QPushButton::clicked, this, &TfrmSettings::btnDelEmailClick);
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (openSpellOptions)
            openSpellOptions();
    });
}

void TfrmSettings::accept()
{
    if (btnOKClick())
        QDialog::accept();
}

} // namespace cb
