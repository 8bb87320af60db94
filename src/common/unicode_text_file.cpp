/*
 * Loads a UTF-16 file in stages over one buffer: bytes become characters, a swapped mark triggers
 * a byte swap in place, the mark is skipped, and the text up to the first zero is split into
 * lines.
 */
#include "common/unicode_text_file.h"

#include <QFile>
#include <QList>
#include <algorithm>

#include "common/text_lines.h"

namespace tarvik {
namespace {

constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr char16_t kSwappedByteOrderMark = 0xFFFE;

// The file's bytes as little-endian 16-bit characters; an odd last byte is no whole character.
QList<char16_t> LittleEndianCharacters(const QByteArray& bytes) {
  QList<char16_t> characters(bytes.size() / 2);
  for (qsizetype i = 0; i < characters.size(); ++i) {
    const auto low = static_cast<uint8_t>(bytes[2 * i]), high = static_cast<uint8_t>(bytes[2 * i + 1]);
    characters[i] = static_cast<char16_t>(low | high << 8);
  }
  return characters;
}

}  // namespace

void SwapUtf16Bytes(std::span<char16_t> text) {
  for (char16_t& c : text) {
    // Zero reads the same in either byte order, so the loader finds its end at this same character
    // and never reads the unswapped rest.
    if (c == 0) return;
    c = static_cast<char16_t>(c << 8 | c >> 8);
  }
}

bool LoadUnicodeTextFile(const QString& fileName, QStringList& lines, QString* error) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  QList<char16_t> characters = LittleEndianCharacters(file.readAll());
  std::span<char16_t> text(characters.data(), characters.size());
  // Bytes FE FF read low byte first give 0xFFFE; the swap turns the mark itself into 0xFEFF, which
  // the next line then drops.
  if (!text.empty() && text.front() == kSwappedByteOrderMark) SwapUtf16Bytes(text);
  if (!text.empty() && text.front() == kByteOrderMark) text = text.subspan(1);
  const auto end = std::find(text.begin(), text.end(), char16_t{0});
  const QStringView content(text.data(), end - text.begin());
  lines.clear();
  // The lines are views into the local buffer, so each is copied before that buffer goes away.
  for (QStringView line : SplitTextLines(content)) lines.append(line.toString());
  return true;
}

}  // namespace tarvik
