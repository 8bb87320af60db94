#pragma once
// Counts, sizes and indexes read from settings, layout and track files, bounded before anything loops
// over them or allocates by them. A value beyond its bound (a damaged or hostile file such as
// "ColCount=2000000000") is refused: the bound is used instead, and the refusal is reported, naming
// the file, the key and the value, in the program log and the announcements.
#include <QString>
#include <cstdint>

namespace tarvik {

class IniFile;

// [section] key as the number of entries of a list the file holds (`fallback` when the key is missing
// or no number). A count cannot go beyond what the file can hold, its lines (or `fallback`, the count
// taken without the key, when that is more), nor beyond `most`; a count below 0 stays as it is.
int32_t ReadListCount(const IniFile& ini, const QString& section, const QString& key, int32_t fallback,
                      int32_t most);

// [section] key (`fallback` when missing or no number) within least to most; only a value the file
// holds is reported when refused.
int32_t ReadBoundedInteger(const IniFile& ini, const QString& section, const QString& key, int32_t fallback,
                           int32_t least, int32_t most);

// How many keys prefix + 0, prefix + 1 ... follow each other in [section], at most `most` (more are
// refused with a message).
int32_t ListedKeyCount(const IniFile& ini, const QString& section, const QString& prefix, int32_t most);

// The most columns a grid takes from a file: more than the classic scoreboard of the largest track the
// feed may define (3 x 512 + 6).
constexpr int32_t kMostGridColumns = 2000;
// The widest grid column a file may set, in pixels: wider than any screen, and narrow enough that the
// widths of kMostGridColumns columns add up without overflow.
constexpr int32_t kMostColumnWidth = 10000;
// The most pixels a file may add to (or take from) a grid's row height.
constexpr int32_t kMostRowSpace = 1000;
// The most decimals a file may ask numbers to be shown with: more than any time or speed has.
constexpr int32_t kMostDecimals = 9;
// [section] Digits, the decimals of a grid's or report's numbers: 0 to kMostDecimals.
int32_t ReadDigits(const IniFile& ini, const QString& section, int32_t fallback);

// The largest font a file may set, in points.
constexpr int32_t kMostFontPoints = 1000;
// A font's size in points, no more than kMostFontPoints; a size of 0 or less (the font keeps its own)
// stays as it is.
int32_t ReadFontSize(const IniFile& ini, const QString& section, const QString& key, int32_t fallback);
// A grid column's width: 0 to kMostColumnWidth.
int32_t ReadColumnWidth(const IniFile& ini, const QString& section, const QString& key, int32_t fallback);

}  // namespace tarvik
