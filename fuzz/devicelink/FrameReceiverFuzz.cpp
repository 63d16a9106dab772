// Any bytes, in any split, through the receive state machine: it must never
// read or write outside its buffer, and what it accepts must be consistent.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "devicelink/FrameBuilder.h"
#include "devicelink/FrameReceiver.h"

namespace {

[[noreturn]] void Broken() { std::abort(); }

struct Checker : TFrameEvents {
  TFrameReceiver rx{*this};
  int accepted = 0;

  // A frame is only ever accepted with the layout of its own start marker.
  void DoAdvDataIn() override {
    if (rx.RxPos() != rx.DataLen() + 7 || rx.RxPos() >= TFrameReceiver::RxBufSize) Broken();
    if (rx.FrameType() != drAdvanced || rx.SimpleOpen()) Broken();
    ReadEverything();
    ++accepted;
  }
  void DoSimpleDataIn() override {
    if (rx.DataLen() + 1 != rx.RxPos() || rx.RxPos() > 256) Broken();
    if (rx.FrameType() != drSimple || rx.AdvOpen()) Broken();
    ReadEverything();
    ++accepted;
  }
  void DoError(zimp_ErrorType E) override {
    if (E > zimp_BatchWrong || rx.ErrorType() != zimp_NoError) Broken();
  }
  // Readers a little past both ends of the payload, as a careless handler would.
  void ReadEverything() {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(rx.DataLen()) + 16);
    rx.GetData(-8, out.data(), static_cast<std::int32_t>(out.size()));
    for (std::int32_t i = -8; i < rx.DataLen() + 8; ++i) {
      volatile auto sink = rx.GetLongWord(i) + static_cast<std::uint32_t>(rx.Get14Bit(i)) +
                           static_cast<std::uint32_t>(rx.GetSingleLittleEndian(i) == 0.0f) + rx.GetWordLittleEndian(i);
      (void)sink;
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks where the rest is cut in two, as two reads would.
  const std::uint8_t* stream = data + 1;
  const std::size_t length = size - 1;
  const std::size_t cut = data[0] % (length + 1);
  Checker checker;
  checker.rx.Receive(stream, cut);
  checker.rx.Receive(stream + cut, length - cut);
  if (checker.rx.RxPos() < 0 || checker.rx.RxPos() > TFrameReceiver::RxBufSize) Broken();
  if (checker.rx.AdvOpen() && checker.rx.SimpleOpen()) Broken();

  // A frame built around the input as payload comes back whole.
  Checker roundTrip;
  const TByteString payload(reinterpret_cast<const char*>(stream), length > 600 ? 600 : length);
  const TByteString frame = BuildAdvancedFrame(data[0], 1, static_cast<std::uint8_t>(length), payload);
  roundTrip.rx.Receive(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size());
  if (roundTrip.accepted != 1 || roundTrip.rx.DataLen() != static_cast<std::int32_t>(payload.size())) Broken();
  return 0;
}
