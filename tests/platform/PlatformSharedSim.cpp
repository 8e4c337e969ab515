// The shared desktop cases on the simulated desktop.
#include "SharedDesktopCases.h"
#include "SimWorld.h"

namespace cbtest {

INSTANTIATE_TEST_SUITE_P(Desktops, PlatformShared, ::testing::Values(simWorldFactory()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace cbtest
