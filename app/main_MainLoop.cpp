// Main loop: to be built; the layout binds these handlers already.
#include "app/main.h"

void TForm_Main::Timer_100msTimer(TObject*) {}
