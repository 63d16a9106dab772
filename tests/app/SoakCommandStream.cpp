// Prints every drive command the seeded soak makes the program send, in
// order, one line each: the tick, then the command's bytes. A reshaping
// that changes no behaviour leaves this stream byte for byte as it was.
//
//   soak_command_stream <seed> <ticks>

#include <cstdio>
#include <cstdlib>

#include "tests/app/MainLoopSoak.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <seed> <ticks>\n", argv[0]);
    return 2;
  }
  const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
  const long ticks = std::strtol(argv[2], nullptr, 10);
  mainloop_test::TMainLoopSoak soak(seed);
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
  return 0;
}
