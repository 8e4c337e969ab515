#pragma once
// A real database (in a temporary folder, or a given file) and what the
// browse panes stand on: session, settings, content buffers, clip creator,
// scripted prompter; panes in a window of their own on request. Shared by the
// browse and output tests and the clip-list benchmarks.
#include "browse/BrowsePanes.h"
#include "capture/ClipCreator.h"
#include "platform/sim/ScriptedPrompter.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/Preferences.h"
#include "store/SchemaUpgrade.h"
#include "store/SessionState.h"

#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>

namespace cbtest {

struct PanesWorld {
    QTemporaryDir dir;
    cb::ClipStore store;
    cb::SessionState session;
    cb::Preferences prefs;
    cb::TextBuffer editCache;
    cb::PictureBuffer imageCache;
    cb::ScriptedPrompter prompter;
    std::unique_ptr<cb::ClipCreator> creator;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<cb::BrowsePanes> panes;

    PanesWorld() = default;
    PanesWorld(const PanesWorld&) = delete;
    PanesWorld& operator=(const PanesWorld&) = delete;
    ~PanesWorld() { closePanes(); }

    // The file at path (a new one in the temporary folder when empty),
    // brought to the current layout.
    void openStore(const QString& path = QString(), const std::function<void(const QString&)>& progress = {})
    {
        store.open(path.isEmpty() ? dir.filePath(QStringLiteral("cuttlebox.db3")) : path);
        cb::upgradeDatabase(store, progress);
        creator = std::make_unique<cb::ClipCreator>(store, session, editCache, imageCache, prompter);
    }

    // Fresh panes in a fresh window on the same database.
    void makePanes()
    {
        panes.reset();
        window = std::make_unique<QWidget>();
        panes = std::make_unique<cb::BrowsePanes>(store, session, prefs, *creator, prompter, window.get());
    }

    void closePanes()
    {
        panes.reset();
        window.reset();
    }
};

} // namespace cbtest
