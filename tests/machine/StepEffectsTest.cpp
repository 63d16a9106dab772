// Where a step's effects go: without a sender every effect is collected in
// the order decided (the step tables read them so); with the window's
// sender each record to the device goes to it as the step decides it, and
// only the window's own effects are kept for after the step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/machine/StepEffects.h"
#include "tests/machine/StepEffectsSeen.h"

namespace {

TSendDriveEffect DriveAt(std::uint16_t speedValue) {
  TSendDriveEffect send;
  send.Command.SpeedValue = speedValue;
  return send;
}

// A step's effects as one step of each kind decides them, records to the
// device among the window's own.
void DecideMixed(TStepEffects& out) {
  out.push_back(DriveAt(100));
  out.push_back(TShowSpeedEffect{});
  out.push_back(TZeroForceEffect{});
  out.push_back(TRefreshDisplayEffect{});
  out.push_back(TAnalogOutputEffect{2});
  out.push_back(TActionTimerEffect{});
  out.push_back(DriveAt(200));
}

std::string NameOf(const TStepEffect& effect) {
  TStepEffects one;
  one.push_back(effect);
  return EffectNames(one).front();
}

TEST(StepEffects, WithoutASenderEveryEffectIsCollectedInTheOrderDecided) {
  TStepEffects effects;
  DecideMixed(effects);
  EXPECT_EQ(EffectNames(effects), (std::vector<std::string>{"send 100", "show", "zero force", "refresh", "analog 2",
                                                            "action timer", "send 200"}));
}

TEST(StepEffects, WithASenderEachRecordLeavesAtItsPointAndTheWindowsOwnWait) {
  std::vector<std::string> sent;
  const TStepEffects* kept = nullptr;
  TStepEffects effects([&](const TStepEffect& record) {
    sent.push_back(NameOf(record) + " after " + std::to_string(kept->size()) + " kept");
  });
  kept = &effects;
  DecideMixed(effects);
  EXPECT_EQ(sent, (std::vector<std::string>{"send 100 after 0 kept", "zero force after 1 kept",
                                            "analog 2 after 2 kept", "send 200 after 3 kept"}));
  EXPECT_EQ(EffectNames(effects), (std::vector<std::string>{"show", "refresh", "action timer"}));
}

}  // namespace
