// The rules' paste-window action on the simulated desktop.
#include "platform/sim/SimDesktop.h"
#include "rules/PasteWindowAction.h"

#include <gtest/gtest.h>

using namespace cb;

TEST(PasteWindowAction, PastesIntoTheTitledWindowAndGivesTheForegroundBack)
{
    SimDesktop desktop;
    const WindowId editor = desktop.addWindow("notes - Editor", "editor");
    const WindowId target = desktop.addWindow("Target App", "target");
    desktop.addWindow("Target App - other", "other");
    desktop.focusWindow(editor);
    desktop.setExternalClipboard({{QStringLiteral("UTF8_STRING"), QByteArray("pasted")}});

    PasteWindowAction action(desktop);
    EXPECT_TRUE(action.run("Target App"));
    EXPECT_EQ(desktop.windowText(target), "pasted");
    EXPECT_EQ(desktop.foregroundWindow(), editor);
    EXPECT_EQ(desktop.windowText(editor), "");

    // Titles match exactly: a prefix or another case is no window.
    desktop.clearKeyLog();
    EXPECT_FALSE(action.run("Target"));
    EXPECT_FALSE(action.run("target app"));
    EXPECT_TRUE(desktop.keyLog().isEmpty());
}

TEST(PasteWindowAction, NoKeysWhenTheWindowCannotBeActivated)
{
    SimDesktop desktop;
    const WindowId editor = desktop.addWindow("notes - Editor", "editor");
    const WindowId target = desktop.addWindow("Target App", "target");
    desktop.focusWindow(editor);
    desktop.setRefusesActivation(target, true);
    desktop.setExternalClipboard({{QStringLiteral("UTF8_STRING"), QByteArray("pasted")}});

    PasteWindowAction action(desktop);
    EXPECT_FALSE(action.run("Target App"));
    EXPECT_TRUE(desktop.keyLog().isEmpty()) << desktop.keyLogText().toStdString();
    EXPECT_EQ(desktop.windowText(editor), "");
}

TEST(PasteWindowAction, TerminalsGetTheirOwnPasteKey)
{
    SimDesktop desktop;
    const WindowId editor = desktop.addWindow("notes - Editor", "editor");
    desktop.addWindow("Terminal", "konsole");
    desktop.focusWindow(editor);
    PasteWindowAction action(desktop);
    EXPECT_TRUE(action.run("Terminal"));
    EXPECT_TRUE(desktop.keyLogText().contains("+Shift")) << desktop.keyLogText().toStdString();
    EXPECT_EQ(desktop.foregroundWindow(), editor);
}
