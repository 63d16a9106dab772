// Datagrams from the PC and the camera as the UDP link hands them over:
// every datagram in one piece through the link's receive state machine, which
// keeps its state from one datagram to the next; each accepted frame from a
// heard sender goes to its message's decoder and is applied. Then a
// well-formed register write, through a fresh link, is taken exactly when
// its layout and range allow.
#include "app/machine/PCLink.h"
#include "app/machine/UdpMessages.h"
#include "devicelink/FrameBuilder.h"
#include "devicelink/FrameLink.h"
#include "fuzz/app/PeerModel.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/VirtualEventLoop.h"

#include <cstring>
#include <vector>

namespace {

class TFuzzLink : public TFrameLink {
 public:
  explicit TFuzzLink(TComponent* owner) : TFrameLink(owner) { enabled_ = true; }
  void SetEnabled(bool Value) override { enabled_ = Value; }
  void Datagram(std::span<const std::uint8_t> bytes) {
    GuardedReceive([&] { receiver_.Receive(bytes.data(), bytes.size()); });
  }

 protected:
  void TransmitFrame(const TByteString&) override {}
};

const TArrivalNetwork kArrival{0xC0A80100u, 0xFFFFFF00u};  // 192.168.1.0/24

struct TMachineSide {
  TVirtualEventLoop loop;
  TComponent root{loop};
  TFuzzLink link{&root};
  TPeerModel model;
  std::string host = "192.168.1.20";
  int frames = 0;

  TMachineSide() {
    link.OnAdvDataIn = [this](TObject*) { FrameIn(); };
  }

  void FrameIn() {
    ++frames;
    const std::uint8_t kind = link.RecordType();
    if (!SenderHeard(model.link, host, {&kArrival, 1}, kind)) return;
    const std::int32_t length = link.DataLen();
    FUZZ_CHECK(length >= 0 && length < TFrameReceiver::RxBufSize);
    std::vector<std::uint8_t> payload(static_cast<std::size_t>(length));
    if (length > 0) link.GetData(0, payload.data(), length);
    model.Handle(kind, payload, host);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TFuzzInput in(data, size);
  const std::uint8_t index = in.Byte();
  std::uint8_t valueBytes[4];
  for (auto& b : valueBytes) b = in.Byte();

  TMachineSide side;
  const std::string hosts[] = {"192.168.1.20", "192.168.1.21", "192.168.1.10", "10.0.0.5", "192.168.1.300"};
  while (!in.Empty()) {
    const std::uint8_t op = in.Byte();
    side.host = hosts[op % 5];
    if (op & 0x80) side.model.WatchdogSecond();
    // Two length bytes: a datagram may be longer than the receive buffer.
    const std::size_t length = static_cast<std::size_t>(in.Byte()) << 5 | (in.Byte() & 0x1F);
    side.link.Datagram(in.Take(length));
    FUZZ_CHECK(side.link.Enabled());
  }
  side.model.CheckRegisters();

  // The datagram a PC sends for one register write.
  TByteString payload(1, static_cast<char>(index));
  payload.append(reinterpret_cast<const char*>(valueBytes), 4);
  TMachineSide fresh;
  const TRegisterTable before = fresh.model.registers;
  const TByteString frame = BuildAdvancedFrame(0x81, 0x01, urWriteRegister, payload);
  fresh.link.Datagram({reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size()});
  FUZZ_CHECK(fresh.frames == 1);
  const bool changed = std::memcmp(before.data(), fresh.model.registers.data(), sizeof before) != 0;
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size());
  float value;
  std::memcpy(&value, valueBytes, 4);
  // Taken means the register now holds the value (the command word as its bits decide).
  if (WriteAcceptedByLayout(bytes) && index != regCommandWord) {
    FUZZ_CHECK(std::memcmp(&fresh.model.registers[index], &value, 4) == 0);
  }
  if (!WriteAcceptedByLayout(bytes)) FUZZ_CHECK(!changed);
  return 0;
}
