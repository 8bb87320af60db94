// libFuzzer target for the report importer's readers: arbitrary bytes as a report file of the outside
// timing system (the first line says which report it is: session, passings, sections or results), read
// into the model and the session database (held in memory) line by line, with the closing steps of
// the report. A refused line is a clean line in the log; a crash, a sanitizer report or a hang is a
// finding.
#include <QFile>
#include <cstddef>
#include <cstdint>

#include "exchange/reportimport/report_importer.h"
#include "fuzz_folder.h"
#include "platform/number_conversion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarvik;
  static const FuzzFolder folder("report_import_fuzz");
  folder.ResetModel();
  LiveSessionInfo.TimeFactor = 1;
  SetDecimalSeparator(u'.');
  OpenSessionDatabase(QStringLiteral("fuzz.abs"), true);
  const QString path = folder.File(QStringLiteral("report.csv"));
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) {
    file.write(reinterpret_cast<const char*>(data), qsizetype(size));
    file.close();
    TReportImporter importer;
    importer.ProcessReportFile(path);
  }
  folder.EndInput();
  // Reading a report may write a part file or a track definition beside it.
  folder.RemoveFiles({QStringLiteral("fuzz.abs"), QStringLiteral("fuzz_Weather.abs"),
                      QStringLiteral("fuzz_Weather.abs.lock")});
  return 0;
}
