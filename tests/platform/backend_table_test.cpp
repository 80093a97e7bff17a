// Tests of the backend table: the simulated desktop only by name, the current backend.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "platform/sim/sim_platform.h"
#if defined(QM_PLATFORM_WIN32)
#include "platform/win32/win32_platform.h"
#endif

namespace qm {
namespace {

struct BackendTable : testing::Test {
  void SetUp() override { ResetPlatformState(); }
  void TearDown() override { ResetPlatformState(); }
};

TEST_F(BackendTable, SimulatedDesktopOnlyWhenAskedFor) {
#if defined(QM_PLATFORM_WIN32)
  // On Windows the real desktop is the default, by either spelling of "any".
  for (const char* any : {static_cast<const char*>(nullptr), ""}) {
    ASSERT_TRUE(InitPlatform(any));
    EXPECT_NE(dynamic_cast<Win32Platform*>(&CurrentPlatform()), nullptr);
  }
  EXPECT_EQ(PlatformBackendNames(), (std::vector<std::string>{"win32", "sim"}));
#else
#if defined(QM_PLATFORM_X11)
  EXPECT_EQ(PlatformBackendNames(), (std::vector<std::string>{"x11", "sim"}));
  // Without an X display the X11 backend does not start, and the simulated one is never
  // the default.
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display != nullptr ? display : "";
  unsetenv("DISPLAY");
#endif
  EXPECT_FALSE(InitPlatform(nullptr));
  EXPECT_FALSE(InitPlatform(""));
  EXPECT_FALSE(HasCurrentPlatform());
#if defined(QM_PLATFORM_X11)
  EXPECT_FALSE(InitPlatform("x11"));
  if (display != nullptr) setenv("DISPLAY", saved.c_str(), 1);
#endif
#endif

  ASSERT_TRUE(InitPlatform("sim"));
  ASSERT_TRUE(HasCurrentPlatform());
  EXPECT_NE(dynamic_cast<SimPlatform*>(&CurrentPlatform()), nullptr);
  EXPECT_EQ(PlatformBackendNames().back(), "sim");
}

TEST_F(BackendTable, UnknownNameChangesNothing) {
  ASSERT_TRUE(InitPlatform("sim"));
  Platform* before = &CurrentPlatform();
  EXPECT_FALSE(InitPlatform("x11-that-is-not-there"));
  EXPECT_EQ(&CurrentPlatform(), before);
}

TEST_F(BackendTable, TerminateLeavesABackendTheCallerOwns) {
  ASSERT_TRUE(InitPlatform("sim"));
  TerminatePlatform();
  EXPECT_FALSE(HasCurrentPlatform());

  SimPlatform mine;
  SetCurrentPlatform(&mine);
  TerminatePlatform();
  EXPECT_EQ(&CurrentPlatform(), &mine);
}

}  // namespace
}  // namespace qm
