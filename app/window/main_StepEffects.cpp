// Carries out what a machine step decided, in the order it decided it.

#include <type_traits>

#include "app/window/main.h"
#include "app/window/main_Controls.h"

void TForm_Main::CarryOut(const TStepEffects& effects) {
  for (const TStepEffect& effect : effects) {
    std::visit(
        [this](const auto& e) {
          using TKind = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<TKind, TSendDriveEffect>) {
            SendDriveCommandAsDecided(e.Command);
          } else if constexpr (std::is_same_v<TKind, TShowSpeedEffect>) {
            ShowSpeedBar();
            Timer_Action->SetEnabled(Machine.PumpSpeed.PendingActions > 0);
          }
          // The command word's action.
          else if constexpr (std::is_same_v<TKind, TZeroForceEffect>) {
            Button_FzeroClick(this);
          } else if constexpr (std::is_same_v<TKind, TTestCommandEffect>) {
            CarryOutTestCommand(e.Command);
          } else if constexpr (std::is_same_v<TKind, TPCStopsTestEffect>) {
            TakeStopFromPC(Machine.TestSequence);
            StopTest();
          } else if constexpr (std::is_same_v<TKind, TStartTestEffect>) {
            StartTest();
          }
        },
        effect);
  }
}
