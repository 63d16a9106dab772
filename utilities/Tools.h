#pragma once

// The unit Tools: free-standing general routines. Texts are byte strings
// (UTF-8 from the rest of the program) worked on byte by byte with 1-based
// positions; German letters are known only in their single-byte Latin-1
// form. Failed conversions are results (0, false), never exceptions.

#include <array>
#include <bit>
#include <cstdint>
#include <string>

#include "platform/Registry.h"

// --- Decimal-comma conversion ---------------------------------------------

// The text with its first comma turned into a point, as a number; 0 when it
// is no number.
double StrToFloatComma(const std::string& S);
// The same with the integer conversion; a text with a comma is no integer.
int StrToIntComma(const std::string& S);

// --- Minimum, maximum, exchange -------------------------------------------

inline std::int32_t MinInt(std::int32_t a, std::int32_t b) { return a >= b ? b : a; }
inline std::int32_t MaxInt(std::int32_t a, std::int32_t b) { return a <= b ? b : a; }
// b also when either is not a number.
inline double MinFloat(double a, double b) { return a < b ? a : b; }
inline double MaxFloat(double a, double b) { return a > b ? a : b; }
void Swap8(double& a, double& b);
void Swap8b(double& a, double& b);
void SwapInt(std::int32_t& a, std::int32_t& b);

// --- Tokens, trimming, widths ---------------------------------------------

bool SplitToken(const std::string& Separator, std::string& Source, std::string& Token, bool TrimToken,
                bool ClearSourceWhenMissing);
bool GetToken(const std::string& Separator, std::string& Source, std::string& Token);
bool SplitTokenTrim(const std::string& Separator, std::string& Source, std::string& Token);
std::string TrimLeadingSpaces(std::string& S);
std::string TrimTrailingSpaces(std::string& S);
std::string TrimSpaces(std::string& S);
std::string PadRight(const std::string& S, std::int32_t Width);
std::string PadToWidth(const std::string& S, char Fill, std::int32_t Width, bool LeftAligned);
std::string LeftStr(const std::string& S, std::int32_t Count);
std::string StripPrefix(const std::string& S, const std::string& Prefix);
// A new[]-allocated copy with its terminating zero; null stays null. The
// caller frees it with delete[].
char* StrNewCopy(const char* S);
std::string UpperCaseDE(const std::string& S);
std::string FoldToAscii(const std::string& S);

// --- Numbers ----------------------------------------------------------------

std::string FloatToStrDec(double Value, std::int32_t Decimals);
std::string IntToStrWidth(std::int32_t Value, std::int32_t Width);
std::string IntToStrZeroPad(std::int32_t Value, std::int32_t Width);
std::string IntToStrZero(std::int32_t Value, std::int32_t Width);
bool ParseNumberAt(const std::string& S, std::int32_t Start, std::string& NumberText, double& Number);
void ZeroIfTiny(double& Number);
void Mantissa10(double x, std::int32_t& Exponent, double& Mantissa);
std::string FloatToSIString(double x, std::int32_t Digits);
bool SIStringToFloat(const std::string& S, double& Number);

// --- Paths, searches, files and folders ------------------------------------
// These routines add "\" as folder separator; the platform reads "\" and "/"
// alike.

class TStringList;

std::string IncludeTrailingBackslash(const std::string& Path);
std::string ExtractFolderNoBackslash(const std::string& FileName);
std::string ChangeFileExtEmpty(const std::string& FileName);
std::string AppPathFile(const std::string& FileName);
std::string RelativeToAppPath(const std::string& FileName);

// Searches hand back a new list when given a null one; the caller owns it.
bool FindSingleFile(const std::string& Mask, std::string& FileName);
bool ListFiles(const std::string& Mask, std::int32_t Attr, TStringList*& List);
void ListFilesWithAttr(const std::string& Folder, const std::string& Mask, std::int32_t Attr, TStringList*& List);
std::int32_t NextFileNumber(const std::string& Prefix, const std::string& Extension);
bool DirIsEmpty(const std::string& Folder);
std::int32_t CountDirEntries(const std::string& Folder);

// False when the source is missing; two names of one file copy nothing.
bool CopyFileStream(const std::string& Source, const std::string& Destination, bool Overwrite);
// Removes the name (a link itself, never its target); true when it is gone.
bool TryDeleteFile(const std::string& FileName);
// Removes the folder tree without following links; true when it is gone.
bool ForceDeleteDirectory(const std::string& Folder);
// Throws EInOutError when the folder can be neither entered nor created.
void ChDirCreate(const std::string& Folder);
bool ForceAndSetCurrentDir(const std::string& Folder);

// --- Registry -------------------------------------------------------------
// The registry lives in "reg.xml" in the given folder, by default in the
// user's configuration folder.

// The user's documents folder with a final "\", or "\Eigene Dateien\".
std::string MyDocumentsDir(const std::string& RegistryFolder = DefaultRegistryFolder());
// The command that opens files of the extension (such as ".tst"), or "".
std::string GetAssociatedCommand(const std::string& Extension,
                                 const std::string& RegistryFolder = DefaultRegistryFolder());
// Registers the extension as a type opened by the program, shown with the
// program's icon (or the given one).
void RegisterFileType(const std::string& Extension, const std::string& TypeName, const std::string& Program,
                      const std::string& RegistryFolder = DefaultRegistryFolder());
void RegisterFileTypeIcon(const std::string& Extension, const std::string& TypeName, const std::string& Program,
                          const std::string& Icon, const std::string& RegistryFolder = DefaultRegistryFolder());

// --- Version ----------------------------------------------------------------

// The "FileVersion" entry of the program's own version information.
std::string GetFileVersionString();

enum TVersionInfoIndex {
  vii_CompanyName,
  vii_FileDescription,
  vii_FileVersion,
  vii_InternalName,
  vii_LegalCopyright,
  vii_LegalTradeMarks,
  vii_OriginalFilename,
  vii_ProductName,
  vii_ProductVersion,
  vii_Comments,
  vii_Author,
};
using TVersionInfo = std::array<std::string, 11>;
// The entry names in the order of TVersionInfoIndex; nothing reads them.
inline const TVersionInfo VersionInfoNames = {
    "CompanyName", "FileDescription", "FileVersion",    "InternalName", "LegalCopyright", "LegalTradeMarks",
    "OriginalFilename", "ProductName", "ProductVersion", "Comments",     "Author"};

// --- Colours ----------------------------------------------------------------

// 0x00BBGGRR.
using TColor = std::uint32_t;

enum TColorIndex { cRed, cBrown, cYellow, cLGreen, cGreen, cLBlue, cMarine, cDBlue, cViolet, cRosa };

// The hue RGBToHSV gives a colour without saturation: 2^31.
inline constexpr float kNoHue = std::bit_cast<float>(0x4F000000u);

float Min3(float a, float b, float c);
float Max3(float a, float b, float c);
// Components 0 .. 1, hue in degrees 0 .. 360.
void RGBToHSV(float r, float g, float b, float& Hue, float& Saturation, float& Value);
TColor HSVToColor(float h, float s, float v);
// Hue 33 x Index; shades 0 .. 3 (repeating) are ever paler and brighter.
TColor IndexToColor(TColorIndex Index, std::int32_t Shade);

// Declared by the unit for its users; no routine here takes them.
using TIntegerArray = std::array<std::int32_t, 2>;
using TBooleanArray = std::array<bool, 2>;
using PIntegerArray = TIntegerArray*;
using PBooleanArray = TBooleanArray*;
