#include "output/TfrmFind.h"

#include "platform/Prompter.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace cb {

namespace {

// The choices' captions, trailing spaces and all.
const char* const kSearchChoices[] = {"Text ", "Name ", "Window", "URL     ", "Comments"};

} // namespace

TfrmFind::TfrmFind(ClipStore& store, Prompter& prompter, Hooks hooks, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      m_store(store), m_prompter(prompter), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QStringLiteral("Find"));

    auto* group1 = new QGroupBox(QStringLiteral("Search For : "), this);
    group1->setObjectName(QStringLiteral("GroupBox1"));
    m_txtFind = new QLineEdit(group1);
    m_txtFind->setObjectName(QStringLiteral("txtFind"));
    (new QVBoxLayout(group1))->addWidget(m_txtFind);

    auto* rgSrch = new QGroupBox(QStringLiteral("Search : "), this);
    rgSrch->setObjectName(QStringLiteral("rgSrch"));
    auto* srchGrid = new QGridLayout(rgSrch);
    srchGrid->setVerticalSpacing(2);
    m_rgSrch = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        auto* b = new QRadioButton(QString::fromLatin1(kSearchChoices[i]), rgSrch);
        b->setObjectName(QStringLiteral("rgSrch%1").arg(i));
        m_rgSrch->addButton(b, i);
        srchGrid->addWidget(b, i / 3, i % 3); // three columns
    }
    m_rgSrch->button(0)->setChecked(true);

    auto* rgCat = new QGroupBox(QStringLiteral("Categories : "), this);
    rgCat->setObjectName(QStringLiteral("rgCat"));
    auto* catRow = new QHBoxLayout(rgCat);
    m_current = new QRadioButton(QStringLiteral("Current Category"), rgCat);
    m_current->setObjectName(QStringLiteral("rgCatCurrent"));
    m_all = new QRadioButton(QStringLiteral("All Categories"), rgCat);
    m_all->setObjectName(QStringLiteral("rgCatAll"));
    catRow->addWidget(m_current);
    catRow->addWidget(m_all);
    m_current->setChecked(true);

    m_btnFind = new QPushButton(QStringLiteral("Find Now"), this);
    m_btnFind->setObjectName(QStringLiteral("btnFind"));
    m_btnFind->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnFind);
    buttons->addWidget(m_btnCancel);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(8, 8, 8, 8);
    lay->setSpacing(6);
    lay->addWidget(group1);
    lay->addWidget(rgSrch);
    lay->addWidget(rgCat);
    lay->addStretch(1);
    lay->addLayout(buttons);

    connect(m_btnFind, &QPushButton::clicked, this, [this] { btnFindClick(); });
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Client area 305 x 205, grown only if the style's fonts need more room.
    const QSize hint = sizeHint();
    setFixedSize(qMax(305, hint.width()), qMax(205, hint.height()));
    m_txtFind->setFocus();
}

QRadioButton* TfrmFind::searchChoice(SearchField f) const
{
    return qobject_cast<QRadioButton*>(m_rgSrch->button(int(f)));
}

SearchField TfrmFind::field() const
{
    const int id = m_rgSrch->checkedId();
    return id < 0 ? SearchField::Text : static_cast<SearchField>(id);
}

qsizetype TfrmFind::btnFindClick()
{
    const SearchField f = field();
    std::optional<qint64> category;
    if (m_current->isChecked())
        category = m_hooks.currentCategory ? m_hooks.currentCategory() : 0;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (f == SearchField::Text) {
        if (m_hooks.status)
            m_hooks.status(searchingItemText(1));
        if (m_hooks.prepareTextSearch)
            m_hooks.prepareTextSearch();
    }
    const QList<ClipRecord> hits = searchClips(m_store, f, m_txtFind->text(), category);
    if (m_hooks.showResults)
        m_hooks.showResults(hits);
    QApplication::restoreOverrideCursor();
    if (m_hooks.status)
        m_hooks.status(searchResultsText(hits.size()));

    if (hits.isEmpty()) {
        m_prompter.message(MsgIcon::Information, QStringLiteral("Cuttlebox"),
                           QStringLiteral("No details match your criteria."));
        return 0;
    }
    if (f == SearchField::Comments && m_hooks.showComments)
        m_hooks.showComments();
    accept();
    return hits.size();
}

} // namespace cb
