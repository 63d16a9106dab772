// One-second timer and display: to be built; the layout binds these handlers already.
#include "app/window/main.h"

void TForm_Main::Timer_SecTimer(TObject*) {
  // The replay's second comes first; the rest of the refresh is still to be built.
  SimulationStep();
  ShowSimulationPanel();
}
void TForm_Main::RefreshDisplay() {}
