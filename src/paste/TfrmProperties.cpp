#include "paste/TfrmProperties.h"

#include "paste/HotkeyChars.h"
#include "platform/Prompter.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QVBoxLayout>

namespace cb {

namespace {

const QString kClash = QStringLiteral("The HotKey you have chosen is already in use, Please re-select.");
const QString kNoKey = QStringLiteral("Please select a key for the HotKey, or choose a function key.");

} // namespace

TfrmProperties::TfrmProperties(ClipStore& store, Prompter& prompter, qint64 rowId, QWidget* parent,
                               std::function<QIcon(int)> typeIcon)
    : QDialog(parent), m_store(store), m_prompter(prompter), m_rowId(rowId), m_typeIcon(std::move(typeIcon))
{
    setObjectName(QStringLiteral("TfrmProperties"));
    setWindowTitle(QStringLiteral("Properties"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    buildWidgets();
    // The designed size, grown where the user's font needs more room.
    setFixedSize(qMax(357, m_grpHot->sizeHint().width() + 16), 383);
    FormShow();
}

void TfrmProperties::buildWidgets()
{
    auto name = [](QWidget* w, const char* n) {
        w->setObjectName(QString::fromLatin1(n));
        return w;
    };
    m_tc = new QTabBar(this);
    name(m_tc, "tc");
    m_tc->addTab(QStringLiteral("Details"));
    m_tc->addTab(QStringLiteral("Comments"));
    m_tc->setExpanding(false);
    connect(m_tc, &QTabBar::currentChanged, this, &TfrmProperties::tcChange);

    m_imgtyp = new QLabel(this);
    name(m_imgtyp, "imgtyp");
    m_imgtyp->setFixedSize(32, 32);
    m_lblType = new QLabel(QStringLiteral("Type :"), this);
    name(m_lblType, "lblType");
    m_lblSize = new QLabel(QStringLiteral("Size : "), this);
    name(m_lblSize, "lblSize");
    m_lblDate = new QLabel(QStringLiteral("Date :"), this);
    name(m_lblDate, "lblDate");
    m_lblName = new QLabel(QStringLiteral("Name :"), this);
    name(m_lblName, "lblName");
    m_lblWin = new QLabel(QStringLiteral("Window :"), this);
    name(m_lblWin, "lblWin");
    m_lblURL = new QLabel(QStringLiteral("URL :"), this);
    name(m_lblURL, "lblURL");
    m_txtName = new QLineEdit(this);
    name(m_txtName, "txtName");
    m_txtWindow = new QLineEdit(this);
    name(m_txtWindow, "txtWindow");
    m_txtURL = new QLineEdit(this);
    name(m_txtURL, "txtURL");

    m_grpHot = new QGroupBox(QStringLiteral("Hot Key : "), this);
    name(m_grpHot, "grpHot");
    m_chkHotKey = new QCheckBox(QStringLiteral("Assign this Hot Key :"), m_grpHot);
    name(m_chkHotKey, "chkHotKey");
    m_cboSysKeys = new QComboBox(m_grpHot);
    name(m_cboSysKeys, "cboSysKeys");
    m_cboSysKeys->addItems(hotkeyCombinationNames());
    m_cboSysKeys->setEnabled(false);
    m_lblHotKeySep = new QLabel(QStringLiteral("-"), m_grpHot);
    name(m_lblHotKeySep, "lblHotKeySep");
    m_cboHotKey = new QComboBox(m_grpHot);
    name(m_cboHotKey, "cboHotKey");
    m_cboHotKey->addItems(hotkeyKeyNames());
    m_cboHotKey->setEnabled(false);
    m_chkPaste = new QCheckBox(QStringLiteral("Paste straight into active application."), m_grpHot);
    name(m_chkPaste, "chkPaste");
    m_chkSendkeys = new QCheckBox(QStringLiteral("Send text into active application using keyboard events."), m_grpHot);
    name(m_chkSendkeys, "chkSendkeys");
    m_memo = new QPlainTextEdit(this);
    name(m_memo, "memo");
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_btnOK = new QPushButton(QStringLiteral("Save"), this);
    name(m_btnOK, "btnOK");
    m_btnOK->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    name(m_btnCancel, "btnCancel");

    connect(m_chkHotKey, &QCheckBox::clicked, this, &TfrmProperties::chkHotKeyClick);
    connect(m_cboSysKeys, &QComboBox::activated, this, &TfrmProperties::cboSysKeysChange);
    connect(m_chkPaste, &QCheckBox::clicked, this, &TfrmProperties::chkPasteClick);
    connect(m_chkSendkeys, &QCheckBox::clicked, this, &TfrmProperties::chkSendkeysClick);
    connect(m_btnOK, &QPushButton::clicked, this, &TfrmProperties::btnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* toggle = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(toggle, &QShortcut::activated, this, [this] { m_tc->setCurrentIndex(1 - m_tc->currentIndex()); });

    // Layout: tabs, then the details (or the comments), then the buttons.
    auto* hot = new QGridLayout(m_grpHot);
    hot->addWidget(m_chkHotKey, 0, 0, 1, 3);
    hot->addWidget(m_cboSysKeys, 1, 0);
    hot->addWidget(m_lblHotKeySep, 1, 1);
    hot->addWidget(m_cboHotKey, 1, 2);
    hot->addWidget(m_chkPaste, 2, 0, 1, 3);
    hot->addWidget(m_chkSendkeys, 3, 0, 1, 3);
    hot->setColumnStretch(0, 2);
    hot->setColumnStretch(2, 1);

    auto* head = new QGridLayout;
    head->addWidget(m_imgtyp, 0, 0, 3, 1, Qt::AlignTop);
    head->addWidget(m_lblType, 0, 1);
    head->addWidget(m_lblSize, 1, 1);
    head->addWidget(m_lblDate, 2, 1);
    head->setColumnStretch(1, 1);

    auto* fields = new QGridLayout;
    fields->addWidget(m_lblName, 0, 0);
    fields->addWidget(m_txtName, 0, 1);
    fields->addWidget(m_lblWin, 1, 0);
    fields->addWidget(m_txtWindow, 1, 1);
    fields->addWidget(m_lblURL, 2, 0);
    fields->addWidget(m_txtURL, 2, 1);

    auto* page = new QVBoxLayout;
    page->addLayout(head);
    page->addLayout(fields);
    page->addWidget(m_grpHot);
    page->addWidget(m_memo, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(8, 8, 8, 8);
    frame->addWidget(m_tc);
    frame->addLayout(page, 1);
    frame->addLayout(buttons);
}

bool TfrmProperties::typingAllowed() const
{
    return m_type == QLatin1String("Text") || m_type == QLatin1String("RTF");
}

void TfrmProperties::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        placeOnScreen();
        m_tc->setFocus();
    }
}

void TfrmProperties::placeOnScreen()
{
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    QRect r(QPoint(0, 0), frameGeometry().size());
    if (owner && owner->isVisible())
        r.moveCenter(owner->frameGeometry().center());
    if (area.isValid() && (!owner || !owner->isVisible() || r.right() > area.right() || r.bottom() > area.bottom()
                           || r.left() < 0 || r.top() < 0))
        r.moveCenter(area.center());
    move(r.topLeft());
}

void TfrmProperties::FormShow()
{
    m_tc->setCurrentIndex(0);
    tcChange();
    m_txtName->clear();
    m_txtWindow->clear();
    m_txtURL->clear();
    m_memo->clear();

    const std::optional<ClipRecord> rec = m_rowId > 0 ? readClip(m_store, m_rowId) : std::nullopt;
    if (!rec)
        return; // the fields stay empty
    m_catId = QString::number(rec->catId);
    m_size = QString::number(rec->size);
    m_type = rec->type.trimmed();
    m_txtName->setText(rec->name.trimmed());
    m_txtWindow->setText(rec->window.trimmed());
    m_txtURL->setText(rec->url.trimmed());
    m_lblDate->setText(rec->date.trimmed());
    m_lblType->setText(m_type == QLatin1String("Drop Files")
                           ? QStringLiteral("Type : Drop File (Converts to Text if edited)")
                           : QStringLiteral("Type : ") + m_type);
    m_lblSize->setText(QStringLiteral("Size : ") + m_size + QStringLiteral(" (bytes)"));
    if (m_type == QLatin1String("Bitmap"))
        m_imageIndex = 0;
    else if (m_type == QLatin1String("Drop Files"))
        m_imageIndex = 3;
    else if (m_type == QLatin1String("Metafile"))
        m_imageIndex = 4;
    else
        m_imageIndex = rec->url.trimmed().isEmpty() ? 2 : 1;
    if (m_typeIcon)
        m_imgtyp->setPixmap(m_typeIcon(m_imageIndex).pixmap(32, 32));
    m_memo->setPlainText(rec->notes);

    m_chkHotKey->setChecked(false);
    m_cboSysKeys->setCurrentIndex(-1);
    m_cboHotKey->setCurrentIndex(-1);
    m_chkPaste->setEnabled(false);
    m_chkSendkeys->setEnabled(false);
    if (rec->hotkeyChars.isEmpty())
        return;
    m_chkHotKey->setChecked(true);
    chkHotKeyClick();
    if (const std::optional<HotkeyChoice> choice = hotkeyChoiceFromChars(rec->hotkeyChars)) {
        m_cboSysKeys->setCurrentIndex(choice->combination);
        m_cboHotKey->setCurrentIndex(choice->key);
        m_cboHotKey->setEnabled(choice->combination < 6);
    } else {
        // A stored value the lists cannot show: nothing chosen; saving asks
        // for a choice.
        m_cboSysKeys->setCurrentIndex(-1);
        m_cboHotKey->setCurrentIndex(-1);
    }
    m_chkPaste->setEnabled(true);
    m_chkSendkeys->setEnabled(typingAllowed());
    m_chkPaste->setChecked(rec->hotkeyAction == 1);
    m_chkSendkeys->setChecked(rec->hotkeyAction == 2);
}

void TfrmProperties::tcChange()
{
    const bool details = m_tc->currentIndex() == 0;
    for (QWidget* w : {static_cast<QWidget*>(m_imgtyp), static_cast<QWidget*>(m_lblType),
                       static_cast<QWidget*>(m_lblSize), static_cast<QWidget*>(m_lblDate),
                       static_cast<QWidget*>(m_lblName), static_cast<QWidget*>(m_lblWin),
                       static_cast<QWidget*>(m_lblURL), static_cast<QWidget*>(m_txtName),
                       static_cast<QWidget*>(m_txtWindow), static_cast<QWidget*>(m_txtURL),
                       static_cast<QWidget*>(m_grpHot)})
        w->setVisible(details);
    m_memo->setVisible(!details);
}

void TfrmProperties::chkHotKeyClick()
{
    if (m_chkHotKey->isChecked()) {
        m_cboSysKeys->setEnabled(true);
        m_cboHotKey->setEnabled(true);
        m_cboHotKey->setCurrentIndex(0);  // "A"
        m_cboSysKeys->setCurrentIndex(0); // "CTRL-ALT"
        m_chkPaste->setEnabled(true);
        m_chkSendkeys->setEnabled(typingAllowed());
    } else {
        m_cboSysKeys->setCurrentIndex(-1);
        m_cboHotKey->setCurrentIndex(-1);
        m_cboSysKeys->setEnabled(false);
        m_cboHotKey->setEnabled(false);
        m_chkPaste->setChecked(false);
        m_chkSendkeys->setChecked(false);
        m_chkPaste->setEnabled(false);
        m_chkSendkeys->setEnabled(false);
    }
}

void TfrmProperties::cboSysKeysChange()
{
    if (m_cboSysKeys->currentIndex() >= 6) {
        m_cboHotKey->setCurrentIndex(-1);
        m_cboHotKey->setEnabled(false);
    } else {
        m_cboHotKey->setEnabled(true);
    }
}

void TfrmProperties::chkPasteClick()
{
    if (m_chkPaste->isChecked())
        m_chkSendkeys->setChecked(false);
}

void TfrmProperties::chkSendkeysClick()
{
    if (m_chkSendkeys->isChecked())
        m_chkPaste->setChecked(false);
}

void TfrmProperties::btnOKClick()
{
    const QString name = m_txtName->text();
    const QString window = m_txtWindow->text();
    const QString url = m_txtURL->text();
    const QString notes = m_memo->toPlainText();

    QString hotkey;
    if (m_chkHotKey->isChecked()) {
        hotkey = hotkeyCharsFromChoice(m_cboSysKeys->currentIndex(), m_cboHotKey->currentIndex());
        if (hotkey.isEmpty()) {
            m_prompter.message(MsgIcon::Information, QStringLiteral("Cuttlebox"), kNoKey);
            return;
        }
        // Any other clip with the same value is a clash; the clip's own is not.
        const QVariant other = m_store.scalar(
            QStringLiteral("SELECT ROWID FROM CLIPDATA WHERE HotkeyChars=? AND ROWID<>? LIMIT 1"), {hotkey, m_rowId});
        if (other.isValid()) {
            m_prompter.message(MsgIcon::Information, QStringLiteral("Cuttlebox"), kClash);
            return;
        }
    }
    const int action = hotkey.isEmpty() ? 0 : m_chkSendkeys->isChecked() ? 2 : m_chkPaste->isChecked() ? 1 : 0;
    try {
        m_store.exec(QStringLiteral("UPDATE CLIPDATA SET Name=?, Window=?, URL=?, Notes=?, HotkeyChars=?, "
                                    "HotkeyAction=? WHERE ROWID=?"),
                     {name, window, url, notes, hotkey, action, m_rowId});
    } catch (const SqlError& e) {
        m_prompter.error(e.text());
        return;
    }
    ClipRecord rec;
    rec.rowId = m_rowId;
    rec.name = name;
    rec.window = window;
    rec.url = url;
    rec.notes = notes;
    rec.hotkeyChars = hotkey;
    rec.hotkeyAction = action;
    rec.hotkeyActionSet = true;
    m_saved = rec;
    accept();
}

} // namespace cb
