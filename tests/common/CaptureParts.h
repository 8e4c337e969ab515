#pragma once
// The capture's own parts over a fresh database file, for the tests and
// benchmarks that bring their own desktop (simulated or X11).
#include "capture/CaptureCycle.h"
#include "capture/ClipCreator.h"
#include "platform/sim/ScriptedPrompter.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/Preferences.h"
#include "store/SchemaUpgrade.h"
#include "store/SessionState.h"

#include <QTemporaryDir>
#include <memory>

namespace cbtest {

struct CaptureParts {
    static constexpr qint64 kDefaultCat = 2;

    QTemporaryDir dir;
    cb::ClipStore store;
    cb::Preferences prefs;
    cb::SessionState session;
    cb::TextBuffer editCache;
    cb::PictureBuffer imageCache;
    cb::ScriptedPrompter prompter;
    std::unique_ptr<cb::ClipCreator> creator;
    std::unique_ptr<cb::CaptureCycle> cycle;

    // The database, upgraded, with its default category set. Throws
    // SqlError when it cannot be opened.
    void openStore()
    {
        store.open(dir.filePath(QStringLiteral("cuttlebox.db3")));
        cb::upgradeDatabase(store);
        session.defaultCategoryId = kDefaultCat;
    }
    // The clip creator and the capture cycle listening to desktop, silent.
    void startCycle(cb::Desktop& desktop, cb::SourceWindowTracker* tracker = nullptr)
    {
        creator = std::make_unique<cb::ClipCreator>(store, session, editCache, imageCache, prompter);
        cycle = std::make_unique<cb::CaptureCycle>(desktop, store, prefs, session, *creator, editCache,
                                                   imageCache, prompter, tracker);
        cycle->setSoundPlayer({});
    }
};

} // namespace cbtest
