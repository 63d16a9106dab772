// How fast the receive state machine takes bytes: a serial line at 115200 baud
// carries 11,520 bytes a second, and the receiver must keep up with a
// thousand times that: "line_rates" (shown as a rate, so 6.4k/s reads 6400
// lines' worth) must stay at or above 1000.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "devicelink/FrameBuilder.h"
#include "devicelink/FrameReceiver.h"

namespace {

constexpr double LineBytesPerSecond = 11520.0;

// Reads a measurement record the way the main window does.
struct RecordReader : TFrameEvents {
  TFrameReceiver rx{*this};
  std::int64_t sum = 0;
  void DoAdvDataIn() override {
    if (rx.RecordType() != 2) return;
    sum += rx.GetSmallInt(0) + rx.GetLongInt(2) + rx.GetWordBigEndian(8) + rx.GetByte(10) + rx.GetByte(11);
  }
  void DoSimpleDataIn() override {}
  void DoError(zimp_ErrorType) override { ++sum; }
};

// A second of measurement records as the device sends them: 12-byte payloads
// (force, impulses, status, hand wheel), where a 0xAA now and then is stuffed.
TByteString MeasurementStream() {
  TByteString stream;
  std::uint32_t impulses = 0xAA00;
  for (int i = 0; stream.size() < 64 * 1024; ++i) {
    const std::int16_t force = static_cast<std::int16_t>(i * 37);
    impulses += 13;
    const std::uint8_t p[12] = {static_cast<std::uint8_t>(force >> 8), static_cast<std::uint8_t>(force),
                                static_cast<std::uint8_t>(impulses >> 24), static_cast<std::uint8_t>(impulses >> 16),
                                static_cast<std::uint8_t>(impulses >> 8), static_cast<std::uint8_t>(impulses),
                                0, 0, 0x01, static_cast<std::uint8_t>(i % 2 ? 0x00 : 0xAA), 0, 0x80};
    stream += BuildAdvancedFrame(0, 0, 2, TByteString(reinterpret_cast<const char*>(p), sizeof p));
  }
  return stream;
}

TByteString Noise() {
  TByteString noise(64 * 1024, '\0');
  std::uint32_t seed = 2463534242u;
  for (char& c : noise) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    c = static_cast<char>(seed % 7 == 0 ? 0xAA : seed >> 8);  // escapes often enough to hit every marker
  }
  return noise;
}

// Fed in the 250-byte pieces that one serial tick reads.
void FeedInTicks(benchmark::State& state, const TByteString& stream) {
  RecordReader reader;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(stream.data());
  for (auto _ : state) {
    for (std::size_t at = 0; at < stream.size(); at += 250) {
      reader.rx.Receive(bytes + at, std::min<std::size_t>(250, stream.size() - at));
    }
    benchmark::DoNotOptimize(reader.sum);
  }
  const double bytes_done = static_cast<double>(state.iterations()) * static_cast<double>(stream.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes_done));
  state.counters["line_rates"] = benchmark::Counter(bytes_done / LineBytesPerSecond, benchmark::Counter::kIsRate);
}

void BM_ReceiverMeasurementRecords(benchmark::State& state) { FeedInTicks(state, MeasurementStream()); }
void BM_ReceiverNoise(benchmark::State& state) { FeedInTicks(state, Noise()); }

}  // namespace

BENCHMARK(BM_ReceiverMeasurementRecords);
BENCHMARK(BM_ReceiverNoise);
