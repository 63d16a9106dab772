#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/ScreenPointer.h"

// The program as in the field on the test's display, against the device
// simulator: its window shown and its first drive commands at the device
// before a test touches it with the real pointer. Skips where the sandbox or
// the pointer is not possible here; a failed test prints the program's output.
class TProgramOnScreen : public ::testing::Test {
 protected:
  static constexpr std::int64_t kStartTimeoutMs = 20000;

  static std::string Display() {
    const char* d = std::getenv("DISPLAY");
    return d ? d : "";
  }

  void SetUp() override {
    std::string whyNot;
    if (!PointerAvailable(Display(), whyNot)) GTEST_SKIP() << whyNot;
    session = TE2ESession::Start({KxBinary()}, Display(), false, whyNot);
    if (!session) GTEST_SKIP() << whyNot;
    window = pointer.WaitForWindow("kolvanta", kStartTimeoutMs);
    ASSERT_TRUE(window) << "no window of the program";
    ASSERT_TRUE(session->WaitForDriveCommandCount(3, kStartTimeoutMs));
  }

  void TearDown() override {
    if (HasFailure() && session) std::cerr << "program output:\n" << session->Program().Log() << "\n";
  }

  std::unique_ptr<TE2ESession> session;
  TScreenPointer pointer{Display()};
  std::optional<TWindowGeometry> window;
};
