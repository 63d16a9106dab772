// Any bytes, in any split, through the receive state machine of a link: it
// must never read or write outside its buffer, what it accepts must be
// consistent, and the error type the link shows is the one of the rejected
// frame while OnError runs and "no error" at every other time.
#include <cstdint>
#include <vector>

#include "devicelink/FrameBuilder.h"
#include "devicelink/FrameLink.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/VirtualEventLoop.h"

namespace {

// A link whose transport keeps what it would send; bytes come in as a
// transport would hand them over.
class TFuzzLink : public TFrameLink {
 public:
  explicit TFuzzLink(TComponent* owner) : TFrameLink(owner) {}
  void SetEnabled(bool Value) override { enabled_ = Value; }
  void Feed(const std::uint8_t* data, std::size_t count) {
    GuardedReceive([&] { receiver_.Receive(data, count); });
  }

 protected:
  void TransmitFrame(const TByteString&) override {}
};

struct Checker {
  TVirtualEventLoop loop;
  TComponent root{loop};
  TFuzzLink link{&root};
  const TFrameReceiver& rx = link.Receiver();
  int accepted = 0;
  std::vector<zimp_ErrorType> errors;

  Checker() {
    link.SetEnabled(true);
    link.OnAdvDataIn = [this](TObject*) { AdvancedIn(); };
    link.OnSimpleDataIn = [this](TObject*) { SimpleIn(); };
    link.OnError = [this](TObject*) { ErrorIn(); };
  }

  // A frame is only ever accepted with the layout of its own start marker.
  void AdvancedIn() {
    FUZZ_CHECK(rx.RxPos() == rx.DataLen() + 7 && rx.RxPos() < TFrameReceiver::RxBufSize);
    FUZZ_CHECK(rx.FrameType() == drAdvanced && !rx.SimpleOpen());
    FUZZ_CHECK(link.ErrorType() == zimp_NoError);
    ReadEverything();
    ++accepted;
  }
  void SimpleIn() {
    FUZZ_CHECK(rx.DataLen() + 1 == rx.RxPos() && rx.RxPos() <= TFrameReceiver::MaxSimpleContent);
    FUZZ_CHECK(rx.FrameType() == drSimple && !rx.AdvOpen());
    FUZZ_CHECK(link.ErrorType() == zimp_NoError);
    ReadEverything();
    ++accepted;
  }
  void ErrorIn() {
    const zimp_ErrorType kind = link.ErrorType();
    FUZZ_CHECK(kind != zimp_NoError && kind <= zimp_BatchWrong);
    errors.push_back(kind);
  }
  // Readers a little past both ends of the payload, as a careless handler would.
  void ReadEverything() {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(rx.DataLen()) + 16);
    link.GetData(-8, out.data(), static_cast<std::int32_t>(out.size()));
    for (std::int32_t i = -8; i < rx.DataLen() + 8; ++i) {
      volatile auto sink = link.GetLongWord(i) + static_cast<std::uint32_t>(link.Get14Bit(i)) +
                           static_cast<std::uint32_t>(rx.GetSingleLittleEndian(i) == 0.0f) + rx.GetWordLittleEndian(i);
      (void)sink;
    }
  }
  void Feed(const TByteString& bytes) { link.Feed(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()); }
};

// The stuffed frame's two length bytes sit just before the stuffed check
// value and the end marker; the first of them is found by walking back.
std::size_t LengthHighAt(const TByteString& frame) {
  std::size_t at = frame.size() - 2;  // the end marker
  for (int stuffedBytes = 0; stuffedBytes < 4; ++stuffedBytes) {
    --at;
    if (static_cast<std::uint8_t>(frame[at]) == LinkMarker::Escape) --at;
  }
  return at;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks where the rest is cut in two, as two reads would.
  const std::uint8_t* stream = data + 1;
  const std::size_t length = size - 1;
  const std::size_t cut = data[0] % (length + 1);
  {
    Checker checker;
    checker.link.Feed(stream, cut);
    checker.link.Feed(stream + cut, length - cut);
    FUZZ_CHECK(checker.rx.RxPos() >= 0 && checker.rx.RxPos() <= TFrameReceiver::RxBufSize);
    FUZZ_CHECK(!(checker.rx.AdvOpen() && checker.rx.SimpleOpen()));
    FUZZ_CHECK(checker.link.ErrorType() == zimp_NoError);
    FUZZ_CHECK(checker.link.Enabled());  // no handler raised, so the link stays on
  }

  // A frame built around the input as payload comes back whole.
  const TByteString payload(reinterpret_cast<const char*>(stream), length > 600 ? 600 : length);
  const TByteString frame = BuildAdvancedFrame(data[0], 1, static_cast<std::uint8_t>(length), payload);
  {
    Checker roundTrip;
    roundTrip.Feed(frame);
    FUZZ_CHECK(roundTrip.accepted == 1 && roundTrip.errors.empty());
    FUZZ_CHECK(roundTrip.rx.DataLen() == static_cast<std::int32_t>(payload.size()));
  }

  // The same frame with a wrong length is refused as bytes lost, and shown so.
  const std::size_t lengthHigh = LengthHighAt(frame);
  const auto changed = static_cast<std::uint8_t>(static_cast<std::uint8_t>(frame[lengthHigh]) ^ (data[0] | 1));
  if (changed != LinkMarker::Escape && static_cast<std::uint8_t>(frame[lengthHigh]) != LinkMarker::Escape) {
    TByteString damaged = frame;
    damaged[lengthHigh] = static_cast<char>(changed);
    Checker refused;
    refused.Feed(damaged);
    FUZZ_CHECK(refused.accepted == 0);
    FUZZ_CHECK(refused.errors == std::vector<zimp_ErrorType>{zimp_ByteMissing});
  }

  // An end marker with no frame open is a batch error.
  Checker stray;
  stray.Feed(TByteString("\xAA\xFF", 2));
  FUZZ_CHECK(stray.accepted == 0 && stray.errors == std::vector<zimp_ErrorType>{zimp_BatchWrong});
  return 0;
}
