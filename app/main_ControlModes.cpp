// Control modes: to be built; the layout binds these handlers already.
#include "app/main.h"

void TForm_Main::SetControlMode(TControlMode) {}
void TForm_Main::Button_ControlerOffClick(TObject*) {}

