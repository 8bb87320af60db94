// libFuzzer target for the entry lists: arbitrary bytes as a class's entry list, as the ini the entry
// list editor writes (first byte odd) or as the text list (first byte even), read for a car of that
// class. The second byte picks the car's number among those the seeds use.
#include <QByteArray>
#include <QFile>
#include <cstddef>
#include <cstdint>

#include "fuzz_folder.h"
#include "model/entry_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarvik;
  static const FuzzFolder folder("entry_list_fuzz");
  if (size < 2) return 0;
  folder.ResetModel();
  SideFileDataFolder = folder.Path();
  const QString name =
      folder.File((data[0] & 1) != 0 ? QStringLiteral("PRO.ini") : QStringLiteral("PRO.txt"));
  QFile file(name);
  if (!file.open(QIODevice::WriteOnly)) return 0;
  file.write(reinterpret_cast<const char*>(data) + 2, qsizetype(size) - 2);
  file.close();
  static const char* const kNumbers[] = {"7", "12", "44", "3B"};
  TCompetitorInfo car;
  car.CarNo = QString::fromLatin1(kNumbers[data[1] % 4]);
  car.Number = car.CarNo;
  car.Class = QStringLiteral("PRO/Rookie");
  LoadEntryList(car);
  QFile::remove(name);
  return 0;
}
