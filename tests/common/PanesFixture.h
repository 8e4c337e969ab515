#pragma once
// The panes' world for a test suite; each suite puts its own panes and views
// on top in start().
#include "PanesWorld.h"

#include <gtest/gtest.h>

namespace cbtest {

class PanesFixture : public ::testing::Test, protected PanesWorld {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        openStore();
    }

    void TearDown() override { closePanes(); }
};

} // namespace cbtest
