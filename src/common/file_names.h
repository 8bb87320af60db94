#pragma once
// Making texts (often from the timing feed: track, event, class names, car numbers) safe as file
// names. Either result is a single name that stays inside the folder it is joined to: it holds no
// "/" and no control character, is never empty, "." or "..", and is at most kMaxFileNameBytes long
// in UTF-8 (a long name keeps its short extension and loses the end of its stem).
#include <QString>

namespace tarvik {

constexpr qsizetype kMaxFileNameBytes = 200;

// "/" becomes "_"; "\", ":", "*", "?", double quote, "<", ">", "|", blanks and control characters
// become "-". Nothing is trimmed.
QString FileNameFromText(const QString& text);

// Trims blanks and control characters from both ends, then replaces double quote, "*", "/", ":",
// "<", ">", "?", "\", "|" and control characters by "_". Blanks inside and all letters stay.
QString ValidFileName(const QString& text);

}  // namespace tarvik
