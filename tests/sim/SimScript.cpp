/*
 * Applies one script line to the device. The first whitespace-separated word picks the action, and
 * the words after it are its arguments.
 */
#include "tests/sim/SimScript.h"

#include <sstream>

TScriptResult RunScriptLine(TSimDevice& device, const std::string& line, std::int64_t nowMs) {
  std::istringstream in(line);
  std::string verb;
  in >> verb;
  // An empty or blank line does nothing.
  if (verb.empty()) return TScriptResult::Done;
  if (verb == "quit") return TScriptResult::Quit;
  if (verb == "status") {
    unsigned bits = 0;
    in >> std::hex >> bits;
    device.SetInjectedStatus(static_cast<std::uint16_t>(bits));
  } else if (verb == "wheel") {
    int dir = 0, speed = 0;
    in >> dir >> speed;
    device.SetHandWheel(static_cast<std::int8_t>(dir), static_cast<std::uint8_t>(speed));
  } else if (verb == "converter") {
    unsigned code = 0;
    in >> code;
    device.SendConverterCode(static_cast<std::uint16_t>(code));
  } else if (verb == "silence") {
    long ms = 0;
    in >> ms;
    // The silence is counted from nowMs, so 2500 at 1000 ends at 3500.
    device.SilenceUntil(nowMs + ms);
  } else if (verb == "raw") {
    TBytes bytes;
    unsigned b = 0;
    while (in >> std::hex >> b) bytes.push_back(static_cast<std::uint8_t>(b));
    device.InjectRawBytes(bytes);
  } else if (verb == "mount") {
    device.Machine().MountSpecimen();
  } else if (verb == "unmount") {
    device.Machine().RemoveSpecimen();
  } else if (verb == "samplingext" || verb == "trulostat") {
    unsigned value = 0;
    in >> value;
    // The info is read, changed in one field and written back, so the other diagnosis values stay
    // as they were.
    TSimDeviceInfo info = device.DeviceInfo();
    (verb == "samplingext" ? info.samplingExt : info.truloStat) = static_cast<std::uint16_t>(value);
    device.SetDeviceInfo(info);
  } else {
    // An unknown verb leaves the device unchanged.
    return TScriptResult::Unknown;
  }
  return TScriptResult::Done;
}
