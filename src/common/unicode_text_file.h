#pragma once
// Reading UTF-16 text files (Unicode reports) with or without a byte-order mark.
#include <QString>
#include <QStringList>
#include <span>

namespace tarvik {

// Swaps the two bytes of every character up to the first zero character (or the end), in place.
void SwapUtf16Bytes(std::span<char16_t> text);

// Replaces `lines` with the file's text split into lines. The text is little-endian UTF-16 unless it
// starts with a big-endian byte-order mark, and ends at the first zero character. A file that cannot
// be read gives false with the reason in `error` and leaves `lines` unchanged.
bool LoadUnicodeTextFile(const QString& fileName, QStringList& lines, QString* error = nullptr);

}  // namespace tarvik
