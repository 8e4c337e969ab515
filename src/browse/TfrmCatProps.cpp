#include "browse/TfrmCatProps.h"

#include "platform/Prompter.h"
#include "store/ClipStore.h"
#include "store/PurgeOptions.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace cb {

namespace {

const QString kTitle = QStringLiteral("Cuttlebox");

bool allZeros(const QString& digits)
{
    for (QChar c : digits.left(5))
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

} // namespace

void acceptDigitsOnly(QLineEdit* edit)
{
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}

TfrmCatProps::TfrmCatProps(Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_prompter(prompter), m_never(new QCheckBox(QStringLiteral("Never purge."), this)),
      m_days(new QCheckBox(QStringLiteral("Delete items older than"), this)),
      m_latest(new QCheckBox(QStringLiteral("Keep the latest "), this)), m_txtDays(new QLineEdit(this)),
      m_txtLatest(new QLineEdit(this))
{
    setObjectName(QStringLiteral("TfrmCatProps"));
    setWindowTitle(QStringLiteral("Category Properties"));
    m_never->setObjectName(QStringLiteral("chkNever"));
    m_days->setObjectName(QStringLiteral("chkDays"));
    m_latest->setObjectName(QStringLiteral("chkLatest"));
    m_txtDays->setObjectName(QStringLiteral("txtDays"));
    m_txtLatest->setObjectName(QStringLiteral("txtLatest"));
    for (QLineEdit* e : {m_txtDays, m_txtLatest}) {
        acceptDigitsOnly(e);
        e->setFixedWidth(60);
        e->setEnabled(false);
    }

    auto* group = new QGroupBox(QStringLiteral("Purge Rules : "), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(m_never, 0, 0, 1, 3);
    grid->addWidget(m_days, 1, 0);
    grid->addWidget(m_txtDays, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("days."), group), 1, 2);
    grid->addWidget(m_latest, 2, 0);
    grid->addWidget(m_txtLatest, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("clips."), group), 2, 2);
    grid->setColumnStretch(2, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmCatProps::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmCatProps::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);

    connect(m_never, &QCheckBox::toggled, this, &TfrmCatProps::tickNever);
    connect(m_days, &QCheckBox::toggled, this, &TfrmCatProps::tickDays);
    connect(m_latest, &QCheckBox::toggled, this, &TfrmCatProps::tickLatest);
}

void TfrmCatProps::untickOthers(QCheckBox* keep)
{
    for (QCheckBox* box : {m_never, m_days, m_latest})
        if (box != keep)
            box->setChecked(false); // an untick changes nothing else
}

void TfrmCatProps::tickNever(bool on)
{
    if (!on)
        return;
    untickOthers(m_never);
    for (QLineEdit* e : {m_txtDays, m_txtLatest}) {
        e->clear();
        e->setEnabled(false);
    }
}

void TfrmCatProps::tickDays(bool on)
{
    if (!on)
        return;
    untickOthers(m_days);
    m_txtDays->setEnabled(true);
    m_txtDays->setText(QStringLiteral("30"));
    m_txtLatest->clear();
    m_txtLatest->setEnabled(false);
}

void TfrmCatProps::tickLatest(bool on)
{
    if (!on)
        return;
    untickOthers(m_latest);
    m_txtLatest->setEnabled(true);
    m_txtLatest->setText(QStringLiteral("100"));
    m_txtDays->clear();
    m_txtDays->setEnabled(false);
}

void TfrmCatProps::setRule(const QString& rule)
{
    for (QCheckBox* box : {m_never, m_days, m_latest})
        box->setChecked(false);
    const PurgeOptions p = parsePurgeOptions(rule);
    // The number as a plain integer; digits that are not one show as empty.
    const QString number = p.countValid ? QString::number(p.count) : QString();
    if (p.mode == QLatin1Char('D')) {
        m_days->setChecked(true);
        m_txtDays->setText(number.left(5));
    } else if (p.mode == QLatin1Char('L')) {
        m_latest->setChecked(true);
        m_txtLatest->setText(number.left(5));
    } else if (p.mode == QLatin1Char('N')) {
        m_never->setChecked(true);
    }
}

QString TfrmCatProps::rule() const
{
    if (m_days->isChecked())
        return formatPurgeOptions(QLatin1Char('D'), m_txtDays->text());
    if (m_latest->isChecked())
        return formatPurgeOptions(QLatin1Char('L'), m_txtLatest->text());
    return QStringLiteral("N00000");
}

void TfrmCatProps::accept()
{
    QLineEdit* box = m_days->isChecked() ? m_txtDays : m_latest->isChecked() ? m_txtLatest : nullptr;
    if (box) {
        // An empty box would read as 0, and 0 empties the category at the
        // next start: refused, or confirmed when typed on purpose.
        if (box->text().isEmpty()) {
            m_prompter.message(MsgIcon::Warning, kTitle,
                               box == m_txtDays ? QStringLiteral("Please enter the number of days.")
                                                : QStringLiteral("Please enter the number of clips."));
            box->setFocus();
            return;
        }
        if (allZeros(box->text())) {
            const MsgResult r = m_prompter.message(
                MsgIcon::Warning, kTitle,
                QStringLiteral("A purge rule of 0 deletes every clip of the category at the next start.\n"
                               "Do you want to continue?"),
                MsgButtons::YesNo);
            if (r != MsgResult::Yes) {
                box->setFocus();
                return;
            }
        }
    }
    QDialog::accept();
}

bool editCategoryProperties(ClipStore& store, qint64 categoryId, Prompter& prompter, QWidget* parent,
                            const std::function<int(TfrmCatProps&)>& run)
{
    const QVariant stored =
        store.scalar(QStringLiteral("SELECT PURGEOPTS FROM CATEGORIES WHERE ROWID=?"), {categoryId});
    TfrmCatProps dlg(prompter, parent);
    dlg.setRule(stored.isValid() ? stored.toString() : QStringLiteral("N00000"));
    const int result = run ? run(dlg) : dlg.exec();
    if (result != QDialog::Accepted)
        return false;
    store.exec(QStringLiteral("UPDATE CATEGORIES SET PURGEOPTS=? WHERE ROWID=?"), {dlg.rule(), categoryId});
    return true;
}

} // namespace cb
