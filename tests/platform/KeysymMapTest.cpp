#include "platform/x11/KeysymMap.h"

#include <Qt>
#include <gtest/gtest.h>

#include <X11/keysym.h>

using namespace cb::x11;

TEST(KeysymMap, QtKeysAndKeysymsCorrespond)
{
    struct {
        int qt;
        quint32 sym;
    } cases[] = {
        {Qt::Key_A, XK_a},         {Qt::Key_Z, XK_z},           {Qt::Key_5, XK_5},
        {Qt::Key_F1, XK_F1},       {Qt::Key_F24, XK_F24},       {Qt::Key_Return, XK_Return},
        {Qt::Key_Escape, XK_Escape}, {Qt::Key_PageDown, XK_Next}, {Qt::Key_Control, XK_Control_L},
        {Qt::Key_Alt, XK_Alt_L},   {Qt::Key_NumLock, XK_Num_Lock}, {Qt::Key_Print, XK_Print},
        {Qt::Key_Plus | Qt::KeypadModifier, XK_KP_Add}, {Qt::Key_7 | Qt::KeypadModifier, XK_KP_7},
        {Qt::Key_Eacute, XK_eacute}, {Qt::Key_BracketLeft, XK_bracketleft},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keysymForQtKey(c.qt), c.sym) << std::hex << c.qt;
        EXPECT_EQ(qtKeyForKeysym(c.sym), c.qt) << std::hex << c.sym;
    }
    EXPECT_EQ(keysymForQtKey(0), 0u);
    EXPECT_EQ(qtKeyForKeysym(0), 0);
}

TEST(KeysymMap, CharactersMapToLatin1OrUnicodeKeysyms)
{
    EXPECT_EQ(keysymForCharacter(U'a'), quint32(XK_a));
    EXPECT_EQ(keysymForCharacter(U'é'), quint32(XK_eacute));
    EXPECT_EQ(keysymForCharacter(U'€'), 0x010020ACu);
    EXPECT_EQ(keysymForCharacter(U'Ж'), 0x01000416u);
    EXPECT_EQ(keysymForCharacter(U'😀'), 0x0101F600u);
    EXPECT_EQ(keysymForCharacter(U'\n'), quint32(XK_Return));
    EXPECT_EQ(keysymForCharacter(0x01), 0u);
    EXPECT_EQ(keysymForCharacter(0x85), 0u);
}
