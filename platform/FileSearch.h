#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Attribute bits of a directory entry.
constexpr std::int32_t faReadOnly = 1;
constexpr std::int32_t faHidden = 2;
constexpr std::int32_t faSysFile = 4;
constexpr std::int32_t faVolumeId = 8;
constexpr std::int32_t faDirectory = 16;
constexpr std::int32_t faArchive = 32;
constexpr std::int32_t faSymLink = 64;
constexpr std::int32_t faAnyFile = 63;

struct TSearchRec {
  std::string Name;  // without folder
  std::int32_t Attr = 0;
  std::int64_t Size = 0;
};

// A directory search over a mask: a folder part and a name pattern with the
// wildcards * and ? ("*.*" matches every name). It yields, in byte order of
// the names, "." and ".." included, each entry every bit of which, apart
// from archive and read-only, is in the requested set.
// Every entry carries archive; a folder directory; a name beginning with a
// point and another character than a point hidden; an entry its owner may
// not write read-only; devices, sockets and pipes system; a link symbolic
// link, and directory too when it leads to a folder.
class TFileSearch {
 public:
  // False when nothing matches (a missing folder included).
  bool FindFirst(const std::string& Mask, std::int32_t Attr, TSearchRec& Rec);
  bool FindNext(TSearchRec& Rec);
  void FindClose();

 private:
  std::vector<TSearchRec> entries_;
  std::size_t next_ = 0;
};

// True when the name matches the pattern of * and ? wildcards.
bool MatchesMask(const std::string& Name, const std::string& Pattern);
