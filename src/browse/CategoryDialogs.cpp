#include "browse/CategoryDialogs.h"

#include "browse/BrowsePanes.h"
#include "browse/CategoryCommands.h"
#include "browse/CategoryTreeState.h"
#include "browse/TfrmCatProps.h"
#include "platform/Prompter.h"
#include "store/ClipStore.h"
#include "store/SessionState.h"
#include "store/SettingsTable.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTreeView>

namespace cb {

CategoryDialogs::CategoryDialogs(BrowsePanes& browse, ClipStore& store, SessionState& session, Prompter& prompter,
                                 QObject* parent)
    : QObject(parent), m_browse(browse), m_store(store), m_session(session), m_prompter(prompter)
{
    m_catProps = new QAction(QStringLiteral("Category &Properties"), this);
    m_catProps->setObjectName(QStringLiteral("mnuCatProps"));
    m_catProps->setStatusTip(QStringLiteral("|Edit the purge rule of the category"));
    m_moveClip = new QAction(QStringLiteral("Move Last Clip ..."), this);
    m_moveClip->setObjectName(QStringLiteral("MoveClip1"));
    m_defCat = new QAction(QStringLiteral("Set Default Category"), this);
    m_defCat->setObjectName(QStringLiteral("mnuDefCat"));
    m_actions = {m_catProps, m_moveClip, m_defCat};

    connect(m_catProps, &QAction::triggered, this, &CategoryDialogs::categoryProperties);
    connect(m_moveClip, &QAction::triggered, this, &CategoryDialogs::moveLastClip);
    connect(m_defCat, &QAction::triggered, this, &CategoryDialogs::setDefaultCategory);

    if (QMenu* pop = m_browse.categoryPopup()) {
        pop->addSeparator();
        pop->addAction(m_catProps);
        connect(pop, &QMenu::aboutToShow, this, &CategoryDialogs::updateAvailability);
    }
    connect(m_browse.categoryTree()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CategoryDialogs::updateAvailability);
    updateAvailability();
}

void CategoryDialogs::updateAvailability()
{
    const CategoryNode* node = nullptr;
    if (auto* tree = m_browse.categoryTree()) {
        const QModelIndexList rows = tree->selectionModel()->selectedRows();
        if (!rows.isEmpty())
            node = m_browse.categoryModel()->nodeAt(rows.first());
    }
    const CategoryCommandState s = categoryCommandState(*m_browse.categoryModel(), node, m_session);
    if (!s.propertiesUnchanged)
        m_catProps->setEnabled(s.properties);
}

void CategoryDialogs::categoryProperties()
{
    // The category whose clips the list shows.
    try {
        editCategoryProperties(m_store, m_session.currentCategoryId, m_prompter,
                               m_browse.categoryTree()->window(), runCatProps);
    } catch (const SqlError& e) {
        m_prompter.error(e.text());
    }
}

void CategoryDialogs::moveLastClip()
{
    openPicker(TfrmMoveClip::Mode::Move);
}

void CategoryDialogs::setDefaultCategory()
{
    openPicker(TfrmMoveClip::Mode::SetDefault);
}

void CategoryDialogs::openPicker(TfrmMoveClip::Mode mode)
{
    if (m_picker)
        return; // one picker at a time
    TfrmMoveClip picker(mode, *m_browse.categoryModel());
    m_picker = &picker;
    const QPoint at = pointer ? pointer() : QCursor::pos();
    QRect area;
    if (workArea) {
        area = workArea();
    } else if (QScreen* s = QGuiApplication::screenAt(at) ? QGuiApplication::screenAt(at)
                                                         : QGuiApplication::primaryScreen()) {
        area = s->availableGeometry();
    }
    picker.placeAt(at, area);
    const int result = runPicker ? runPicker(picker) : picker.exec();
    if (result == QDialog::Accepted && picker.chosen())
        applyChoice(picker);
    m_picker = nullptr;
}

void CategoryDialogs::applyChoice(TfrmMoveClip& picker)
{
    const qint64 id = picker.chosen()->id;
    try {
        if (picker.mode() == TfrmMoveClip::Mode::Move) {
            const qint64 clip = m_browse.selectedClipId();
            if (clip == 0)
                return;
            m_store.exec(QStringLiteral("UPDATE CLIPDATA SET CatID=? WHERE ROWID=?"), {id, clip});
            if (id != m_session.currentCategoryId)
                m_browse.reloadClipList();
            return;
        }
        if (id == 0 || id == m_session.trashCategoryId)
            return;
        CategoryModel& own = picker.model();
        own.applyRoles(id, m_session.trashCategoryId);
        writeSetting(m_store, QStringLiteral("DefCat40"), QString::number(id));
        m_session.defaultCategoryId = id;
        // The main tree takes the new icons and the picker's expanded state.
        CategoryModel& main = *m_browse.categoryModel();
        main.applyRoles(id, m_session.trashCategoryId);
        m_browse.categoryTree()->expandAll();
        m_browse.saveTreeState();
    } catch (const SqlError& e) {
        m_prompter.error(e.text());
    }
}

} // namespace cb
