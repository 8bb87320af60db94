#pragma once
// Cutting delimited lines into fields, padding texts, and reading the plain numbers inside them.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace tarvik {

// Takes the first field off the front of text and returns it; text keeps the rest. A field that
// starts with a double quote runs to the closing quote that stands right before the delimiter, so a
// quoted field may hold the delimiter itself. An empty delimiter never matches: the whole text is
// the field.
QString NextToken(const QString& delimiter, QString& text);
// The same on single-byte feed text (the feed separates its fields with byte 0xA6).
QByteArray NextTokenAnsi(const QByteArray& delimiter, QByteArray& text);
// The same without copying: the field is a view into text, and text moves past it, so taking every
// field of a long text costs its length once.
QByteArrayView NextTokenInPlace(QByteArrayView delimiter, QByteArrayView& text);

// Pads text with fill repeated in front (PadLeft) or behind (PadRight) up to width characters, then
// cuts the result to its first width characters, so a longer text is cut too.
QString PadLeft(const QString& text, int width, const QString& fill);
QString PadRight(const QString& text, int width, const QString& fill);

// The text before the first decimal separator; the whole text when it has none or when nothing
// precedes it.
QString IntegerPart(const QString& text);

// Reads a plain decimal integer: ASCII digits only, no sign, no blanks, no hex; nothing when the text
// is empty, holds anything else, or does not fit.
std::optional<int32_t> TryDecimalDigitsToInt(QStringView text);

}  // namespace tarvik
