// PC and camera link: to be built; the layout binds these handlers already.
#include "app/window/main.h"

void TForm_Main::UDPAdvDataIn(TObject*) {}

