// One-second timer and display: to be built; the layout binds these handlers already.
#include "app/window/main.h"

void TForm_Main::Timer_SecTimer(TObject*) {}
void TForm_Main::RefreshDisplay() {}
