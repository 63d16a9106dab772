// Carries out what a machine step decides: a record to the device leaves
// as the step decides it, so that it goes out at its point of the step with
// the machine as it is then; the window's own effects (the speed bar, the
// display, the action timer) follow once the step has returned, in the
// order the step decided them.

#include <type_traits>

#include "app/window/main.h"
#include "app/window/main_Controls.h"

void TForm_Main::RunStep(const std::function<void(TStepEffects&)>& step) {
  TStepEffects effects([this](const TStepEffect& record) { SendToDevice(record); });
  step(effects);
  for (const TStepEffect& effect : effects) ShowAfterStep(effect);
}

void TForm_Main::SendToDevice(const TStepEffect& record) {
  std::visit(
      [this](const auto& e) {
        using TKind = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<TKind, TSendDriveEffect>) {
          SendDriveCommandAsDecided(e.Command);
        } else if constexpr (std::is_same_v<TKind, TZeroForceEffect>) {
          ZeroForce();
        } else if constexpr (std::is_same_v<TKind, TAnalogOutputEffect>) {
          SendAnalogCommand(e.Channel);
        }
      },
      record);
}

void TForm_Main::ShowAfterStep(const TStepEffect& effect) {
  std::visit(
      [this](const auto& e) {
        using TKind = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<TKind, TShowSpeedEffect>) {
          ShowSpeedBar();
          RunActionTimerWhileWorkWaits();
        } else if constexpr (std::is_same_v<TKind, TRefreshDisplayEffect>) {
          RefreshDisplay();
        } else if constexpr (std::is_same_v<TKind, TActionTimerEffect>) {
          RunActionTimerWhileWorkWaits();
        }
      },
      effect);
}

void TForm_Main::RunActionTimerWhileWorkWaits() { Timer_Action->SetEnabled(Machine.PumpSpeed.PendingActions > 0); }
