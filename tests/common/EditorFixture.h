#pragma once
// A clip store in a temporary folder and the viewer with its editor, shown as
// the main window hosts them: shared by the editor tests and benchmarks.
#include "platform/sim/ScriptedPrompter.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/Preferences.h"
#include "store/SchemaUpgrade.h"
#include "store/SessionState.h"
#include "viewer/ClipEditor.h"
#include "viewer/ClipViewer.h"

#include <QSize>
#include <QTemporaryDir>
#include <QTextEdit>
#include <memory>

namespace cbtest {

// A clip row of the default category, as capture would write it.
inline cb::ClipRecord clipRecord(const QString& type, qint64 size)
{
    cb::ClipRecord r;
    r.catId = 2;
    r.name = QStringLiteral("clip");
    r.size = size;
    r.date = QStringLiteral("12/16/2026 10:34:05 AM");
    r.type = type;
    return r;
}

struct EditorWorld {
    QTemporaryDir dir;
    cb::ClipStore store;
    cb::SessionState session;
    cb::Preferences prefs;
    cb::ScriptedPrompter prompter;
    std::unique_ptr<cb::ClipViewer> viewer;
    std::unique_ptr<cb::ClipEditor> editor;

    EditorWorld() = default;
    EditorWorld(const EditorWorld&) = delete;
    EditorWorld& operator=(const EditorWorld&) = delete;
    // The editor goes before the viewer it is attached to.
    ~EditorWorld()
    {
        editor.reset();
        viewer.reset();
    }

    // Opens the store and shows the viewer and its editor at size; large
    // texts read on a worker thread when loadInBackground, as in the main window.
    void open(QSize size, bool loadInBackground = false)
    {
        store.open(dir.filePath(QStringLiteral("cuttlebox.db3")));
        cb::upgradeDatabase(store);
        viewer = std::make_unique<cb::ClipViewer>(store, session, prefs, prompter);
        viewer->setDataFolder(dir.path());
        viewer->setLoadInBackground(loadInBackground);
        editor = std::make_unique<cb::ClipEditor>(*viewer, store, prompter);
        editor->setDataFolder(dir.path());
        viewer->resize(size);
        viewer->show();
    }

    qint64 add(const QString& type, const QByteArray& content)
    {
        return cb::insertClip(store, clipRecord(type, content.size()), content);
    }
    QTextEdit* edit() const { return editor->editView(); }
    qint64 blobRow(qint64 id)
    {
        return store.scalar(QStringLiteral("SELECT rowid FROM BLOBS WHERE ClipID = ?"), {id}).toLongLong();
    }
};

} // namespace cbtest
