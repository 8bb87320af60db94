// libFuzzer target for the ini reader that every settings, layout and side file goes through: arbitrary
// bytes read as a file's text (UTF-8 and Latin-1), every section and key read back, and the text
// written from what was read read again to the same sections and values.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/ini_file.h"

namespace {

using namespace tarvik;

void ReadEverything(IniFile& ini) {
  for (const QString& section : ini.ReadSections())
    for (const QString& key : ini.ReadSection(section)) ini.ReadString(section, key, {});
}

void RoundTrip(const QString& text) {
  IniFile first;
  first.SetText(text);
  ReadEverything(first);
  IniFile second;
  second.SetText(first.Text());
  if (second.Text() != first.Text()) std::abort();  // what was written reads back the same
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  RoundTrip(QString::fromUtf8(bytes));
  RoundTrip(QString::fromLatin1(bytes));
  return 0;
}
