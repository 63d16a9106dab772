// Carries out what a machine step decides, each effect as the step decides
// it.

#include <type_traits>

#include "app/window/main.h"
#include "app/window/main_Controls.h"

TStepEffects TForm_Main::EffectsAsDecided() {
  return TStepEffects([this](const TStepEffect& effect) { CarryOut(effect); });
}

void TForm_Main::CarryOut(const TStepEffect& effect) {
  std::visit(
      [this](const auto& e) {
        using TKind = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<TKind, TSendDriveEffect>) {
          SendDriveCommandAsDecided(e.Command);
        } else if constexpr (std::is_same_v<TKind, TShowSpeedEffect>) {
          ShowSpeedBar();
          Timer_Action->SetEnabled(Machine.PumpSpeed.PendingActions > 0);
        } else if constexpr (std::is_same_v<TKind, TRefreshDisplayEffect>) {
          RefreshDisplay();
        } else if constexpr (std::is_same_v<TKind, TActionTimerEffect>) {
          Timer_Action->SetEnabled(Machine.PumpSpeed.PendingActions > 0);
        } else if constexpr (std::is_same_v<TKind, TZeroForceEffect>) {
          Button_FzeroClick(this);
        } else if constexpr (std::is_same_v<TKind, TAnalogOutputEffect>) {
          SendAnalogCommand(e.Channel);
        }
      },
      effect);
}
