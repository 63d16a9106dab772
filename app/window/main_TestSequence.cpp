// Test sequence: to be built; the layout binds these handlers already.
#include "app/window/main.h"

void TForm_Main::StopDriveBackRecording() {}
void TForm_Main::BitBtn_StartClick(TObject*) {}
void TForm_Main::BitBtn_PauseClick(TObject*) {}
void TForm_Main::BitBtn_StopClick(TObject*) {}
void TForm_Main::BitBtn_YieldClick(TObject*) {}
void TForm_Main::BitBtn_RecordDriveBackClick(TObject*) {}
void TForm_Main::BitBtn_FotoMouseDown(TObject*, TMouseButton, TShiftState, int, int) {}
void TForm_Main::BitBtn_FotoMouseUp(TObject*, TMouseButton, TShiftState, int, int) {}

