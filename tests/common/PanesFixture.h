#pragma once
// A real database in a temporary folder and what the browse panes stand on
// (session, settings, content buffers, clip creator, scripted prompter);
// each suite puts its own panes and views on top in start().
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
#include <gtest/gtest.h>
#include <memory>

namespace cbtest {

class PanesFixture : public ::testing::Test {
protected:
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

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        store.open(dir.filePath(QStringLiteral("cuttlebox.db3")));
        cb::upgradeDatabase(store);
        creator = std::make_unique<cb::ClipCreator>(store, session, editCache, imageCache, prompter);
    }

    void TearDown() override
    {
        panes.reset();
        window.reset();
    }

    // Fresh panes in a fresh window on the same database.
    void makePanes()
    {
        panes.reset();
        window = std::make_unique<QWidget>();
        panes = std::make_unique<cb::BrowsePanes>(store, session, prefs, *creator, prompter, window.get());
    }
};

} // namespace cbtest
