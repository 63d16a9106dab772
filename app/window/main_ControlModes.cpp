// Control modes: to be built; the layout binds these handlers already.
#include "app/window/main.h"

void TForm_Main::SetControlMode(TControlMode) {}
void TForm_Main::Button_ControlerOffClick(TObject*) {}

