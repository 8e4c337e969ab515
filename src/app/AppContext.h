#pragma once
// The running program's shared state, owned in one place and handed by
// reference to the parts that need it: folders, the open store, the loaded
// preferences, the session flags, the hidden content buffers, the desktop
// services and the prompter.
#include "app/SettingsLoader.h"
#include "app/ShellRegistry.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/Preferences.h"
#include "store/SessionState.h"

#include <QString>
#include <memory>

namespace cb {

class ClipCreator;
class Desktop;
class Prompter;

struct AppContext {
    AppContext();
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    QString programFolder;   // the executable's folder
    QString dataFolder;      // the database's folder
    ShellRegistry registry;
    ClipStore store;
    Preferences prefs;
    ShellSettings shell;
    SessionState session;
    TextBuffer editCache;
    PictureBuffer imageCache;
    std::unique_ptr<Desktop> desktop;   // null when there is no backend
    std::unique_ptr<Prompter> prompter;
    // StoreNewClip for capture, the welcome clip, merging and manual entries;
    // made with the first pane that needs it.
    std::unique_ptr<ClipCreator> creator;
    ClipCreator& clipCreator();

    QString databasePath() const { return dataFolder + QStringLiteral("/cuttlebox.db3"); }
    QString dataFile(const QString& name) const { return dataFolder + QLatin1Char('/') + name; }
};

// The desktop backend of this platform, or null when none is built in.
std::unique_ptr<Desktop> createDesktop();

} // namespace cb
