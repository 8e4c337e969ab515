// The shared desktop cases on the real X server, and again on the simulated
// desktop beside it.
#include "../platform/SharedDesktopCases.h"
#include "../platform/SimWorld.h"
#include "PlatformX11World.h"

namespace cbtest {

INSTANTIATE_TEST_SUITE_P(Desktops, PlatformShared,
                         ::testing::Values(x11WorldFactory(), simWorldFactory()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace cbtest
