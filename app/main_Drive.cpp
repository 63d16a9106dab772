// Drive directions and reference switches: to be built; the layout binds these handlers already.
#include "app/main.h"

void TForm_Main::StopDrive() {}
void TForm_Main::BitBtn_CloseSchaltClick(TObject*) {}
void TForm_Main::itBtn_CloseSchaltMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
void TForm_Main::BitBtn_CloseClick(TObject*) {}
void TForm_Main::BitBtn_CloseMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
void TForm_Main::BitBtn_CloseMouseUp(TObject*, TMouseButton, TShiftState, int, int) {}
void TForm_Main::BitBtn_OpenMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
void TForm_Main::BitBtn_OpenMouseUp(TObject*, TMouseButton, TShiftState, int, int) {}
void TForm_Main::BitBtn_OpenSchaltMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
