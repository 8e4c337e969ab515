#include "paste/WindowRoutingDialog.h"

#include "paste/WindowRouting.h"
#include "platform/Prompter.h"
#include "store/ClipStore.h"
#include "store/Preferences.h"
#include "store/SettingsTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace cb {
namespace {

QToolButton* refreshButton(QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setIcon(parent->style()->standardIcon(QStyle::SP_BrowserReload));
    b->setToolTip(QStringLiteral("Refresh Window List"));
    b->setAutoRaise(true);
    return b;
}

QComboBox* windowCombo(QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(20);
    return c;
}

const QString kHelpText = QStringLiteral(
    "Window Routing pastes every incoming clip into the target window, then returns to the "
    "window you were working in.\n\n"
    "The keystrokes before and after the paste are typed line by line. A line in braces sends "
    "keys: {CTRL+SHIFT+LEFT}, {ALT+F4}, {TAB}, {ENTER}, {BKSP}, {DEL}, {INS}, {UP}, {DOWN}, "
    "{LEFT}, {RIGHT}, {PAGE UP}, {PAGE DOWN}, {ESCAPE}, {F1} to {F24}, {NUMPLUS}, {NUMSUB}, "
    "{NUMDIV}, {NUMMULT} and {WAIT:500} (milliseconds, at most 10 seconds). Any other line is "
    "typed as it stands.");

} // namespace

TfrmWindowRouting::TfrmWindowRouting(Desktop& desktop, ClipStore& store, Preferences& prefs,
                                     Prompter* prompter, QWidget* parent)
    : QDialog(parent), m_desktop(desktop), m_store(store), m_prefs(prefs), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmWindowRouting"));
    setWindowTitle(QStringLiteral("Window Routing"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    chkWindowRouting = new QCheckBox(
        QStringLiteral("Enable Window Routing (Send Incoming Clips to Specified Window)"), this);
    Label4 = new QLabel(QStringLiteral("Source Window:"), this);
    cboSourceWindow = windowCombo(this);
    SpeedButton2 = refreshButton(this);
    Label1 = new QLabel(QStringLiteral("Target Window:"), this);
    cboWindowTitle = windowCombo(this);
    SpeedButton1 = refreshButton(this);
    Label2 = new QLabel(QStringLiteral("Keystrokes to send before pasting:"), this);
    txtPrePaste = new QPlainTextEdit(this);
    Label3 = new QLabel(QStringLiteral("Keystrokes to send after pasting:"), this);
    txtPostPaste = new QPlainTextEdit(this);
    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button2 = new QPushButton(QStringLiteral("&Cancel"), this);
    Button3 = new QPushButton(QStringLiteral("Help"), this);
    Button1->setDefault(true);
    for (QPlainTextEdit* t : {txtPrePaste, txtPostPaste}) {
        t->setTabChangesFocus(true);
        t->setLineWrapMode(QPlainTextEdit::NoWrap);
    }
    Label4->setBuddy(cboSourceWindow);
    Label1->setBuddy(cboWindowTitle);
    Label2->setBuddy(txtPrePaste);
    Label3->setBuddy(txtPostPaste);

    chkWindowRouting->setObjectName(QStringLiteral("chkWindowRouting"));
    cboSourceWindow->setObjectName(QStringLiteral("cboSourceWindow"));
    cboWindowTitle->setObjectName(QStringLiteral("cboWindowTitle"));
    txtPrePaste->setObjectName(QStringLiteral("txtPrePaste"));
    txtPostPaste->setObjectName(QStringLiteral("txtPostPaste"));
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));

    auto* grid = new QGridLayout;
    grid->addWidget(Label4, 0, 0);
    grid->addWidget(cboSourceWindow, 0, 1);
    grid->addWidget(SpeedButton2, 0, 2);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(cboWindowTitle, 1, 1);
    grid->addWidget(SpeedButton1, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* scripts = new QGridLayout;
    scripts->addWidget(Label2, 0, 0);
    scripts->addWidget(txtPrePaste, 1, 0);
    scripts->addWidget(Label3, 0, 1);
    scripts->addWidget(txtPostPaste, 1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chkWindowRouting);
    layout->addLayout(grid);
    layout->addLayout(scripts, 1);
    layout->addLayout(buttons);
    setFixedSize(495, 331);

    connect(chkWindowRouting, &QCheckBox::clicked, this, &TfrmWindowRouting::chkWindowRoutingClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmWindowRouting::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TfrmWindowRouting::SpeedButton2Click);
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (Button1Click())
            accept();
    });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button3, &QPushButton::clicked, this, [this] {
        if (m_prompter)
            m_prompter->message(MsgIcon::Information, windowTitle(), kHelpText, MsgButtons::Ok);
    });

    FormShow();
}

QStringList TfrmWindowRouting::windowTitles(Desktop& desktop, const QList<WindowId>& ownWindows)
{
    QStringList titles;
    for (const WindowInfo& w : desktop.topLevelWindows()) {
        if (!w.visible || w.title.isEmpty() || w.isDockOrDesktop || ownWindows.contains(w.id))
            continue;
        if (!titles.contains(w.title))
            titles.append(w.title);
    }
    return titles;
}

QList<WindowId> TfrmWindowRouting::ownWindows() const
{
    QList<WindowId> ids;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->testAttribute(Qt::WA_WState_Created))
            ids.append(WindowId(w->winId()));
    return ids;
}

void TfrmWindowRouting::fillList(QComboBox* box, bool withAnyWindow)
{
    const QString typed = box->currentText();
    box->clear();
    QStringList items;
    if (withAnyWindow)
        items.append(anyWindowTitle());
    items += windowTitles(m_desktop, ownWindows());
    box->addItems(items);
    box->setCurrentText(typed); // refreshing keeps what the user has entered
}

void TfrmWindowRouting::FormShow()
{
    // The stored values, not the in-memory copies: those are empty while
    // routing is off.
    chkWindowRouting->setChecked(readSetting(m_store, QStringLiteral("WindowRouting")) == QStringLiteral("1"));
    QString source = readSetting(m_store, QStringLiteral("WRSource"));
    if (source.isEmpty())
        source = anyWindowTitle();
    cboSourceWindow->setCurrentText(source);
    cboWindowTitle->setCurrentText(readSetting(m_store, QStringLiteral("WRTitle")));
    fillList(cboSourceWindow, true);
    fillList(cboWindowTitle, false);
    txtPrePaste->setPlainText(readSetting(m_store, QStringLiteral("WRPrePaste")));
    txtPostPaste->setPlainText(readSetting(m_store, QStringLiteral("WRPostPaste")));
    chkWindowRoutingClick();
}

void TfrmWindowRouting::chkWindowRoutingClick()
{
    const bool on = chkWindowRouting->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{Label4, cboSourceWindow, SpeedButton2, Label1, cboWindowTitle,
                                                      SpeedButton1, Label2, txtPrePaste, Label3, txtPostPaste})
        w->setEnabled(on);
}

void TfrmWindowRouting::SpeedButton1Click()
{
    fillList(cboWindowTitle, false);
}

void TfrmWindowRouting::SpeedButton2Click()
{
    fillList(cboSourceWindow, true);
}

bool TfrmWindowRouting::Button1Click()
{
    const bool on = chkWindowRouting->isChecked();
    const QString source = cboSourceWindow->currentText();
    const QString title = cboWindowTitle->currentText();
    const QString pre = txtPrePaste->toPlainText();
    const QString post = txtPostPaste->toPlainText();
    try {
        writeSetting(m_store, QStringLiteral("WindowRouting"), on ? QStringLiteral("1") : QStringLiteral("0"));
        writeSetting(m_store, QStringLiteral("WRSource"), source);
        writeSetting(m_store, QStringLiteral("WRTitle"), title);
        writeSetting(m_store, QStringLiteral("WRPrePaste"), pre);
        writeSetting(m_store, QStringLiteral("WRPostPaste"), post);
    } catch (const SqlError& e) {
        if (m_prompter)
            m_prompter->error(e.text());
        return false;
    }
    // In memory as the settings load keeps them: the four values only while on.
    m_prefs.windowRouting = on;
    m_prefs.wrSource = on ? source : QString();
    m_prefs.wrTitle = on ? title : QString();
    m_prefs.wrPrePaste = on ? pre : QString();
    m_prefs.wrPostPaste = on ? post : QString();
    return true;
}

} // namespace cb
