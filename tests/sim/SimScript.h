#pragma once

#include <cstdint>
#include <string>

#include "tests/sim/SimDevice.h"

// One line of the simulator's script language (kxsim reads it on its input):
//   status HEX             status bits forced on top of the machine's own
//   wheel DIR SPEED        hand-wheel direction (-128..127) and speed (0..255)
//   converter CODE         one converter status record with this code
//   silence MS             no records for MS milliseconds
//   raw HEX HEX ...        these bytes on the line as they are
//   samplingext N          diagnosis value; 0 says the AD converter is not ready
//   trulostat N            diagnosis value; below 9 a converter fault
//   mount                  a new specimen, clamped where the piston stands with
//                          the machine's mount gap below it
//   unmount                the specimen taken out
//   quit
enum class TScriptResult { Done, Quit, Unknown };

TScriptResult RunScriptLine(TSimDevice& device, const std::string& line, std::int64_t nowMs);
