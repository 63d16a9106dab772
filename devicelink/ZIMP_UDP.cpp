/*
 * UDP transport of the link. ArrangePolling keeps two polling modes exclusive. While the socket is
 * idle, an event-loop watch waits for it to become readable; OnSocketReadable then drops the watch
 * and starts the 1 ms timer. PollNetwork then lets netCom_ deliver datagrams to ReceiveData until
 * none waits, and the watch comes back. SetEnabled and SetTimerActive both go through SetPolling,
 * so whichever was called last decides.
 */
#include "devicelink/ZIMP_UDP.h"

namespace {
// Swaps the two bytes: 0x1234 becomes 0x3412.
std::uint16_t SwapBytes(std::uint16_t value) { return static_cast<std::uint16_t>(value << 8 | value >> 8); }
}  // namespace

TCustomZIMP_UDP::TCustomZIMP_UDP(TComponent* AOwner)
    : TFrameLink(AOwner),
      PollTimer(NewPollTimer(AOwner, PollIntervalMs, [this] { PollNetwork(); })),
      netCom_(std::make_unique<TNetCom>()) {
  netCom_->OnReceive = [this](TNetCom*, const std::string& host, std::uint16_t port, const std::uint8_t* data,
                              int size) { ReceiveData(host, port, data, size); };
  netCom_->SetBroadcast(true);
}

// Drops the event-loop watch, whose callback captures this, before the link is destroyed.
TCustomZIMP_UDP::~TCustomZIMP_UDP() { StopWatching(); }

void TCustomZIMP_UDP::SetPort(std::uint16_t P) {
  port_ = P;
  netCom_->SetLocalPort(SwapBytes(P));
  // Initialize's result becomes Enabled, so a failed bind leaves the link off.
  SetEnabled(netCom_->Initialize());
}

void TCustomZIMP_UDP::SetDestPort(std::uint16_t P) {
  destPort_ = P;
  destPortNetworkOrder_ = SwapBytes(P);
}

void TCustomZIMP_UDP::SetEnabled(bool Value) {
  SetPolling(Value);
  enabled_ = Value;
}

void TCustomZIMP_UDP::SetTimerActive(bool Value) {
  if (Value == timerActive_) return;
  timerActive_ = Value;
  SetPolling(Value);
}

void TCustomZIMP_UDP::SetPolling(bool value) {
  polling_ = value;
  // Clearing the flag makes a later switch-on start with the watch, not the tick.
  if (!value) datagramsWaiting_ = false;
  ArrangePolling();
}

// Either the tick runs (datagrams wait) or the socket is watched, never both;
// neither while polling is off or there is no socket.
void TCustomZIMP_UDP::ArrangePolling() {
  const bool active = polling_ && netCom_->Initialized();
  const bool ticking = active && datagramsWaiting_;
  PollTimer->SetEnabled(ticking);
  if (active && !ticking) {
    // Registers only one watch at a time; watch_ 0 means none is registered.
    if (watch_ == 0) watch_ = EventLoop().WatchReadable(netCom_->Handle(), [this] { OnSocketReadable(); });
  } else {
    StopWatching();
  }
}

void TCustomZIMP_UDP::StopWatching() {
  if (watch_ == 0) return;
  EventLoop().Unwatch(watch_);
  watch_ = 0;
}

// Runs from the event loop; ArrangePolling then drops this watch and starts the tick.
void TCustomZIMP_UDP::OnSocketReadable() {
  datagramsWaiting_ = true;
  ArrangePolling();
}

void TCustomZIMP_UDP::PollNetwork() {
  netCom_->Update();
  // Once the socket has nothing left, the tick stops and the watch resumes.
  if (datagramsWaiting_ && !netCom_->DatagramWaiting()) {
    datagramsWaiting_ = false;
    ArrangePolling();
  }
}

void TCustomZIMP_UDP::ReceiveData(const std::string& Host, std::uint16_t SourcePort, const std::uint8_t* Data,
                                  int Size) {
  // Only datagrams whose source port equals the bound port number are taken; others are dropped
  // before any state changes.
  if (SourcePort != port_) return;
  // Our own broadcast, looped back: it would cut into a frame the PC is sending.
  if (IsLocalInterfaceAddress(Host)) return;
  lastHost_ = Host;
  lastArrivalInterface_ = netCom_->LastArrivalInterface();
  // The whole datagram goes to the receiver; its state carries over, so a frame may span
  // datagrams.
  GuardedReceive([&] { receiver_.Receive(Data, static_cast<std::size_t>(Size)); });
}

void TCustomZIMP_UDP::TransmitFrame(const TByteString& frame) {
  netCom_->Send(DestHost, destPortNetworkOrder_, frame.data(), static_cast<int>(frame.size()));
}
