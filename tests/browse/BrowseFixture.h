#pragma once
// A real database in a temporary folder with the browse panes on top of it,
// every question answered by a scripted prompter.
#include "PanesFixture.h"
#include "browse/BrowsePanes.h"
#include "browse/CategoryTreeView.h"
#include "browse/ClipListView.h"
#include "capture/ClipCreator.h"
#include "platform/sim/ScriptedPrompter.h"
#include "store/ClipDate.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/Preferences.h"
#include "store/SchemaUpgrade.h"
#include "store/SessionState.h"
#include "store/SettingsTable.h"

#include <QTemporaryDir>
#include <QTreeView>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

// Readable failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << l.join(" | ").toStdString(); }

namespace browsetest {

class BrowseTest : public cbtest::PanesFixture {
protected:
    QQueue<std::optional<QString>> names; // answers of the name dialog

    // A fresh set of panes on the same database, with the tree loaded.
    void start()
    {
        makePanes();
        panes->setNameAsker([this](const QString&) {
            return names.isEmpty() ? std::optional<QString>() : names.dequeue();
        });
        panes->loadCategoryTree();
    }

    cb::CategoryTreeView* tree() const { return static_cast<cb::CategoryTreeView*>(panes->categoryTree()); }
    cb::ClipListView* list() const { return static_cast<cb::ClipListView*>(panes->clipList()); }
    cb::CategoryModel& cats() { return *panes->categoryModel(); }
    cb::ClipListModel& clips() { return *panes->clipModel(); }

    void selectCategory(qint64 id)
    {
        cb::CategoryNode* n = cats().findById(id);
        ASSERT_NE(n, nullptr) << id;
        tree()->selectionModel()->setCurrentIndex(cats().indexOf(n), QItemSelectionModel::ClearAndSelect);
    }

    void selectRows(std::initializer_list<int> rows)
    {
        list()->clearSelection();
        for (int r : rows)
            list()->selectionModel()->select(clips().index(r, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    qint64 addCategory(const QString& name, qint64 parent)
    {
        store.exec(QStringLiteral("INSERT INTO CATEGORIES (PARENTID, CATNAME, PURGEOPTS) VALUES(?,?,'N00000')"),
                   {parent, name});
        return store.lastInsertRowId();
    }

    qint64 addClip(qint64 cat, const QString& name, qint64 size = 1, const QString& date = {},
                   const QString& type = QStringLiteral("Text"), const QString& hotkey = {})
    {
        cb::ClipRecord r;
        r.catId = cat;
        r.name = name;
        r.size = size;
        r.date = date.isEmpty() ? cb::clipDateText(QDateTime::currentDateTime()) : date;
        r.window = QStringLiteral("Editor");
        r.type = type;
        r.hotkeyChars = hotkey;
        return cb::insertClip(store, r, QByteArray("content of ") + name.toUtf8());
    }

    qint64 count(const QString& sql, const QVariantList& params = {}) const
    {
        return store.scalar(sql, params).toLongLong();
    }

    QStringList childNames(const cb::CategoryNode* n) const
    {
        QStringList out;
        for (const auto& c : n->children)
            out << c->name;
        return out;
    }

    QStringList listNames()
    {
        QStringList out;
        for (int i = 0; i < clips().rowCount(); ++i)
            out << clips().rowAt(i).name;
        return out;
    }
};

} // namespace browsetest
