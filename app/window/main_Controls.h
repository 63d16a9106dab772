#pragma once

// The full control classes behind the window's control fields, for the
// files of the window that use them.

#include "platform/ui/Application.h"
#include "platform/ui/Bars.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Choices.h"
#include "platform/ui/Containers.h"
#include "platform/ui/Edits.h"
#include "platform/ui/FileListBox.h"
#include "platform/ui/Forms.h"
#include "platform/ui/GraphicControls.h"
#include "platform/ui/Grid.h"
#include "widgets/AnalogMeter.h"
#include "widgets/TouchEdits.h"
