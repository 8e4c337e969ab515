#pragma once
// The steps of the main window's creation and shut-down that other parts of
// the program carry out. Each is a named hook; an empty hook does nothing, so
// a part that is not built yet leaves its step as a no-op. The composition in
// main() fills them in as the parts land.
#include <QString>
#include <functional>

namespace cb {

struct CreationHooks {
    std::function<void()> createWebView;         // creation step 2
    std::function<void()> purgeCategories;       // step 11
    std::function<void()> loadCategoryTree;      // step 12
    std::function<void()> joinClipboardChain;    // step 13
    std::function<void()> installAppMessageHook; // step 14 (hotkey messages)
    std::function<void()> registerClipHotkeys;   // step 15
    std::function<void()> readBrowserWindowTitle;// step 16
    std::function<void()> registerDropTarget;    // step 18
    std::function<void()> fillEditorFontList;    // step 19
    std::function<void()> loadWebHistory;        // step 21
    std::function<void(const QString& url)> navigateWebView; // step 21
    std::function<void()> updateEmptyTrashState; // step 22
    std::function<void()> expandTreeOnStart;     // step 23
    std::function<void()> selectDefaultCategory; // every show
    std::function<void()> runClipListClick;      // first activation, step 5
    std::function<void()> layoutPanes;           // every resize (FitImage)
    // After the window's first paint (at once when it starts hidden): work
    // the first screen does not need.
    std::function<void()> windowUp;
};

struct ShutdownHooks {
    std::function<void()> removeAppMessageHook;     // 1
    std::function<void()> leaveClipboardChain;      // 2
    std::function<void()> stopTimer1;               // 3
    std::function<void()> suppressListEvents;       // 4
    std::function<void()> unregisterHotkeys;        // 5
    std::function<void()> saveTreeState;            // 6
    std::function<void()> fullPaneOff;              // 7
    // 8 (layout save) and 9 (bak.tmp) are the shell's own.
    std::function<void()> backupDatabase;           // 10, only when Backup is "1"
    std::function<void()> releasePickerHotkeyAtom;  // 12, only when PastePicker is "1"
    std::function<void()> releaseEditorAndWebView;  // 13
    // 14 (closing the store) is the shell's own.
    std::function<void()> releaseHotkeyBookkeeping; // 15
};

inline void runHook(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

} // namespace cb
