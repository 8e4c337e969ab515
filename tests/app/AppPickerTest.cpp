// The paste picker in the composed main window on the simulated desktop: the
// picker hotkey (switched on in the settings) opens it over the user's
// window, and Enter pastes the preselected second-newest clip there through
// PasteClip.
#include "CaptureWindowFixture.h"
#include "paste/PickerWindow.h"
#include "store/SettingsTable.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QTimer>

using namespace cb;

namespace {

using AppPickerTest = apptest::CaptureWindowFixture;

TEST_F(AppPickerTest, TheHotkeyOpensThePickerAndEnterPastesTheSecondNewest)
{
    copyElsewhere(QStringLiteral("alpha"));
    copyElsewhere(QStringLiteral("beta"));
    writeSetting(ctx->store, QStringLiteral("PastePicker"), QStringLiteral("1"));
    writeSetting(ctx->store, QStringLiteral("PPickerHK"), QStringLiteral("Ctrl+Alt+V"));
    ASSERT_TRUE(main->loadSettings());
    const KeyCombo combo{Qt::ControlModifier | Qt::AltModifier, Qt::Key_V};
    desktop->focusWindow(editor);

    QString picked;
    bool shown = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* picker = qobject_cast<TfrmCTRLV*>(QApplication::activeModalWidget());
        if (!picker || shown)
            return;
        shown = true;
        picked = picker->LstClips2->currentItem() ? picker->LstClips2->currentItem()->text() : QString();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(picker->LstClips2, &enter);
    });
    poll.start();
    ASSERT_TRUE(desktop->pressHotkey(combo));
    ASSERT_TRUE(cbtest::waitFor([&] { return shown && desktop->windowText(editor) == QStringLiteral("alpha"); }))
        << desktop->windowText(editor).toStdString();
    EXPECT_EQ(picked, QStringLiteral("alpha"));
    // The hotkey is back for the next time.
    EXPECT_TRUE(desktop->registeredHotkeys().values().contains(combo));
}

} // namespace
