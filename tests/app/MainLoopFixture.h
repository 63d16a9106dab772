#pragma once

// The main loop's window tests: every test starts from the window after
// start-up that the harness sets up (tests/app/MainLoopHarness.h).

#include <gtest/gtest.h>

#include "tests/app/MainLoopHarness.h"

namespace mainloop_test {

class TMainLoopTest : public ::testing::Test, protected TMainLoopHarness {};

}  // namespace mainloop_test
