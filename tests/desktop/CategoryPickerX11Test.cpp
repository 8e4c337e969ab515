// The tray's category picker on the real X server: placed with its corner at
// the pointer and kept inside the work area the window manager announces.
#include "PlatformX11World.h"
#include "TestSupport.h"

#include "browse/BrowsePanes.h"
#include "browse/CategoryDialogs.h"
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

namespace cbtest {

TEST(CategoryPickerX11, CornerAtThePointerAndInsideTheWorkArea)
{
    X11World world;
    if (!world.x11.isAvailable())
        GTEST_SKIP() << "no X display";
    QTemporaryDir dir;
    cb::ClipStore store;
    store.open(dir.filePath("cuttlebox.db3"));
    cb::upgradeDatabase(store);
    cb::SessionState session;
    cb::Preferences prefs;
    cb::TextBuffer editCache;
    cb::PictureBuffer imageCache;
    cb::ScriptedPrompter prompter;
    cb::ClipCreator creator(store, session, editCache, imageCache, prompter);
    QWidget window;
    cb::BrowsePanes panes(store, session, prefs, creator, prompter, &window);
    panes.loadCategoryTree();
    cb::CategoryDialogs dialogs(panes, store, session, prompter);
    dialogs.pointer = [&] { return world.x11.pointerPosition(); };
    dialogs.workArea = [&] { return world.x11.workArea(); };

    const QRect area = world.x11.workArea();
    ASSERT_TRUE(area.isValid());
    const QPoint corners[] = {{area.right() - 1, area.bottom() - 1}, {area.left() + 2, area.top() + 2},
                              area.center()};
    for (const QPoint& at : corners) {
        ASSERT_TRUE(X11World::run("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())}));
        ASSERT_TRUE(waitFor([&] { return world.x11.pointerPosition() == at; }));
        QRect frame;
        dialogs.runPicker = [&](cb::TfrmMoveClip& picker) {
            picker.show();
            // Framed by the window manager and placed again inside the area.
            waitFor([&] {
                frame = picker.frameGeometry();
                return frame != picker.geometry() && area.contains(frame);
            }, 3000);
            return int(QDialog::Rejected);
        };
        dialogs.setDefaultCategory();
        EXPECT_TRUE(area.contains(frame)) << "pointer " << at.x() << "," << at.y() << " frame " << frame.x() << ","
                                          << frame.y() << " " << frame.width() << "x" << frame.height();
        if (at == area.center()) {
            EXPECT_LE(qAbs(frame.right() + 1 - at.x()), 2);
            EXPECT_LE(qAbs(frame.bottom() + 1 - at.y()), 2);
        }
    }
}

} // namespace cbtest
