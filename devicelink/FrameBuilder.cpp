/*
 * Builds the two outgoing frame kinds as byte strings. Each content byte goes through
 * AddByteStuffed, which doubles 0xAA, and Marker wraps the stuffed content in unstuffed two-byte
 * start and end markers. In an advanced frame the stuffed length and then the check value follow
 * the content; the check value covers what has been built up to that point, so the length has to
 * be added first.
 */
#include "devicelink/FrameBuilder.h"

#include "devicelink/LinkChecksum.h"

void AddByteStuffed(TByteString& S, std::uint8_t B) {
  S += static_cast<char>(B);
  // Doubling keeps a content 0xAA from being read as the start of a marker: content 12 AA goes out
  // as 12 AA AA.
  if (B == LinkMarker::Escape) S += static_cast<char>(B);
}

void AddWordStuffed(TByteString& S, std::uint16_t W) {
  AddByteStuffed(S, static_cast<std::uint8_t>(W >> 8));
  AddByteStuffed(S, static_cast<std::uint8_t>(W & 0xFF));
}

TByteString StuffString(const TByteString& S) {
  TByteString stuffed;
  // Room for one doubled byte in eight plus two; reserve only sizes the buffer, and a longer
  // result still grows.
  stuffed.reserve(S.size() + S.size() / 8 + 2);
  for (char c : S) AddByteStuffed(stuffed, static_cast<std::uint8_t>(c));
  return stuffed;
}

namespace {

TByteString Marker(std::uint8_t kind) { return {static_cast<char>(LinkMarker::Escape), static_cast<char>(kind)}; }

// The peers expect the value over the frame from the 81 of the start marker
// through the stuffed length field, followed by one byte 0 that is not sent.
std::uint16_t AdvancedCheckValue(const TByteString& frameSoFar) {
  TByteString counted(frameSoFar.begin() + 1, frameSoFar.end());
  counted += '\0';
  return LinkChecksum(reinterpret_cast<const std::uint8_t*>(counted.data()), static_cast<std::uint16_t>(counted.size()));
}

}  // namespace

TByteString BuildAdvancedFrame(std::uint8_t H1, std::uint8_t H2, std::uint8_t RecordType, const TByteString& Data) {
  TByteString content;
  content.reserve(Data.size() + 3);
  content += static_cast<char>(H1);
  content += static_cast<char>(H2);
  content += static_cast<char>(RecordType);
  content += Data;
  TByteString frame = Marker(LinkMarker::AdvancedStart) + StuffString(content);
  // Counts Data alone, not H1, H2 and RecordType; a 70000-byte payload is sent as 70000 - 65536 =
  // 4464.
  AddWordStuffed(frame, static_cast<std::uint16_t>(Data.size()));
  // Must come after the length field: the check value covers the frame so far, length included,
  // and its own two bytes are stuffed as well.
  AddWordStuffed(frame, AdvancedCheckValue(frame));
  frame += Marker(LinkMarker::AdvancedEnd);
  return frame;
}

TByteString BuildSimpleFrame(std::uint8_t Cmd, const TByteString& Data) {
  TByteString content;
  content.reserve(Data.size() + 2);
  content += static_cast<char>(Cmd);
  content += Data;
  // The trailer counts Cmd plus data: 3 data bytes give 4, and 255 data bytes give 0.
  content += static_cast<char>((Data.size() + 1) % 256);
  return Marker(LinkMarker::SimpleStart) + StuffString(content) + Marker(LinkMarker::SimpleEnd);
}
