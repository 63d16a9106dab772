// Prints every drive command the seeded soak makes the program send, in
// order, one line each: the tick, then the command's bytes. A reshaping
// that changes no behaviour leaves this stream byte for byte as it was.
// With --every-record it prints every serial record instead, of any kind
// (drive commands, force zeroing, analog output, ...), as it reached the
// device: the tick, the record type, then the record's bytes.
//
//   soak_command_stream <seed> <ticks> [--every-record]

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/app/MainLoopSoak.h"

namespace {

void PrintDriveCommands(mainloop_test::TMainLoopSoak& soak, long ticks) {
  auto& drives = soak.Harness().drives;
  std::size_t printed = drives.size();
  for (long t = 0; t < ticks; ++t) {
    soak.Step();
    for (; printed < drives.size(); ++printed) {
      const auto& c = drives[printed];
      std::printf("%ld %04x %02x %02x %02x %02x\n", t, c.SpeedWord, c.CommandByte, c.CommandByte2, c.ConverterBits,
                  c.HandWheelFeedback);
    }
  }
}

void PrintEveryRecord(mainloop_test::TMainLoopSoak& soak, long ticks) {
  long t = 0;
  soak.Harness().onFrame = [&t](const mainloop_test::TFrameSeen& f) {
    std::printf("%ld %02x", t, f.RecordType);
    for (const char byte : f.Payload) std::printf(" %02x", static_cast<unsigned char>(byte));
    std::printf("\n");
  };
  for (; t < ticks; ++t) soak.Step();
  soak.Harness().onFrame = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const bool everyRecord = argc == 4 && std::strcmp(argv[3], "--every-record") == 0;
  if (argc != 3 && !everyRecord) {
    std::fprintf(stderr, "usage: %s <seed> <ticks> [--every-record]\n", argv[0]);
    return 2;
  }
  const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
  const long ticks = std::strtol(argv[2], nullptr, 10);
  mainloop_test::TMainLoopSoak soak(seed);
  if (everyRecord) {
    PrintEveryRecord(soak, ticks);
  } else {
    PrintDriveCommands(soak, ticks);
  }
  return 0;
}
