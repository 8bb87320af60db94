/*
 * Replaces characters that a file name may not hold, one for one, and then passes the result
 * through KeepInsideFolder, which handles empty and dot-only names and caps the length. The two
 * public functions differ in their replacement characters and in trimming, and share that last
 * step. Replacement has to come first, because the final checks look at the finished name.
 */
#include "common/file_names.h"

#include <QStringView>

namespace tarvik {
namespace {

constexpr qsizetype kMaxExtensionLength = 16;

bool IsControl(QChar c) { return c.unicode() < u' '; }

qsizetype Utf8Length(char32_t codePoint) {
  return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}

// The longest start of `text` that fits in `bytes` UTF-8 bytes, never splitting a surrogate pair.
QString LeadingBytes(QStringView text, qsizetype bytes) {
  qsizetype used = 0, i = 0;
  while (i < text.size()) {
    const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    // A surrogate without its partner counts as three bytes, the same as the replacement character
    // toUtf8 writes for it.
    const char32_t codePoint = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
    if (used + Utf8Length(codePoint) > bytes) break;
    used += Utf8Length(codePoint);
    i += pair ? 2 : 1;
  }
  return text.left(i).toString();
}

QString CapLength(const QString& name) {
  if (name.toUtf8().size() <= kMaxFileNameBytes) return name;
  const qsizetype dot = name.lastIndexOf(u'.');
  // The length includes the dot. A leading dot starts no extension, and a longer ending is treated
  // as part of the stem, so the extension can never use up the byte limit.
  const QString extension = dot > 0 && name.size() - dot <= kMaxExtensionLength ? name.mid(dot) : QString();
  const QStringView stem = QStringView(name).left(name.size() - extension.size());
  // 250 plain letters with ".csv" keep the first 196 letters, since the extension takes 4 of the
  // 200 bytes.
  return LeadingBytes(stem, kMaxFileNameBytes - extension.toUtf8().size()) + extension;
}

// The rules that keep a name inside its folder on this system.
QString KeepInsideFolder(const QString& name, QChar filler) {
  if (name.isEmpty()) return QString(filler);
  if (name == u"." || name == u"..") return QString(name.size(), filler);
  return CapLength(name);
}

}  // namespace

QString FileNameFromText(const QString& text) {
  static const QString kDashed = QStringLiteral("\\:*?\"<>| ");
  QString name = text;
  for (QChar& c : name) {
    if (c == u'/')
      c = u'_';
    else if (kDashed.contains(c) || IsControl(c))
      c = u'-';
  }
  return KeepInsideFolder(name, u'-');
}

QString ValidFileName(const QString& text) {
  static const QString kForbidden = QStringLiteral("\"*/:<>?\\|");
  qsizetype begin = 0, end = text.size();
  while (begin < end && text[begin].unicode() <= u' ') ++begin;
  while (end > begin && text[end - 1].unicode() <= u' ') --end;
  // Trimming before replacing makes outer control characters vanish instead of turning into "_". A
  // text of blanks alone ends up empty here and becomes "_".
  QString name = text.mid(begin, end - begin);
  for (QChar& c : name)
    if (kForbidden.contains(c) || IsControl(c)) c = u'_';
  return KeepInsideFolder(name, u'_');
}

}  // namespace tarvik
