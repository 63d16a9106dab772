// Settings file: loading and saving "kx.ini" and "default.ini".
#include "app/main.h"

void TForm_Main::Button_LoadClick(TObject*) {}
void TForm_Main::Button_SaveClick(TObject*) {}
void TForm_Main::Button_DefaultClick(TObject*) {}
