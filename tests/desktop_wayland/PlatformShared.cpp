// The shared desktop cases on headless sway.
#include "../platform/SharedDesktopCases.h"
#include "WaylandWorld.h"

namespace cbtest {

INSTANTIATE_TEST_SUITE_P(Desktops, PlatformShared, ::testing::Values(waylandWorldFactory()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace cbtest
