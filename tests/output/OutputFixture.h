#pragma once
// A real database in a temporary folder with the clip list and the viewer on
// top of it, every question answered by a scripted prompter.
#include "EmfTestImages.h"
#include "PanesFixture.h"
#include "browse/BrowsePanes.h"
#include "browse/ClipListView.h"
#include "capture/ClipCreator.h"
#include "platform/sim/ScriptedPrompter.h"
#include "store/ClipDate.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/PictureFormats.h"
#include "store/Preferences.h"
#include "store/SchemaUpgrade.h"
#include "store/SessionState.h"
#include "viewer/ClipViewer.h"

#include <QFile>
#include <QtEndian>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace outputtest {

using emftest::rectangleEmf;

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// UTF-16LE file bytes (after the BOM) as text.
inline QString fromUtf16le(const QByteArray& bytes)
{
    if (bytes.size() < 2)
        return {};
    return QString(reinterpret_cast<const QChar*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
}

inline QByteArray textContent(const QString& text)
{
    cb::TextBuffer b;
    b.setRich(true);
    b.setPlainText(text, QFont(QStringLiteral("Arial"), 10));
    return b.saveContent();
}

class OutputTest : public cbtest::PanesFixture {
protected:
    cb::ClipViewer* viewer = nullptr;

    void start()
    {
        makePanes();
        viewer = new cb::ClipViewer(store, session, prefs, prompter, window.get());
        QObject::connect(panes.get(), &cb::BrowsePanes::clipSelected, viewer, &cb::ClipViewer::showClipKeepingTab);
        panes->loadCategoryTree();
        panes->selectDefaultCategory();
        // Without the welcome clip of a first start.
        store.exec(QStringLiteral("DELETE FROM BLOBS"));
        store.exec(QStringLiteral("DELETE FROM CLIPDATA"));
        panes->reloadClipList();
    }

    // After adding clips: the list shows them, newest first.
    void reload() { panes->reloadClipList(); }

    qint64 defaultCat() const { return session.defaultCategoryId; }

    qint64 addClip(const QString& name, const QByteArray& content, const QString& type = QStringLiteral("Text"),
                   const QString& url = {}, const QString& window = QStringLiteral("Editor"), qint64 cat = -1)
    {
        cb::ClipRecord r;
        r.catId = cat < 0 ? defaultCat() : cat;
        r.name = name;
        r.size = content.size();
        r.date = cb::clipDateText(QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12)));
        r.window = window;
        r.type = type;
        r.url = url;
        return cb::insertClip(store, r, content);
    }

    qint64 addText(const QString& name, const QString& text) { return addClip(name, textContent(text)); }

    qint64 addBitmap(const QString& name, QSize size = {8, 6})
    {
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::red);
        return addClip(name, cb::encodeBmp(img), QStringLiteral("Bitmap"));
    }

    cb::ClipListView* list() const { return static_cast<cb::ClipListView*>(panes->clipList()); }

    void selectRows(std::initializer_list<int> rows)
    {
        list()->clearSelection();
        for (int r : rows)
            list()->selectionModel()->select(panes->clipModel()->index(r, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    int rowOf(qint64 id) const { return panes->clipModel()->rowOfClip(id); }
    QString path(const QString& name) const { return dir.filePath(name); }
};

} // namespace outputtest
