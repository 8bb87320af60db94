#include "platform/spreadsheet_job.h"

namespace tarvik {
namespace {

QString DecimalsFormat(const QString& whole, int decimals) {
  return decimals > 0 ? whole + "." + QString(decimals, '0') : whole;
}

// Switches the recalculation back to automatic on every way out of a job.
class AutomaticCalculationGuard {
 public:
  explicit AutomaticCalculationGuard(SpreadsheetBackend& backend) : backend_(backend) {}
  ~AutomaticCalculationGuard() {
    try {
      backend_.SetManualCalculation(false);
    } catch (const SpreadsheetError&) {
      // The workbook is gone or refuses; the next job tries again.
    }
  }
  AutomaticCalculationGuard(const AutomaticCalculationGuard&) = delete;
  AutomaticCalculationGuard& operator=(const AutomaticCalculationGuard&) = delete;

 private:
  SpreadsheetBackend& backend_;
};

}  // namespace

SheetValue SheetValue::Decimal(double number, int decimals) {
  return Value(number, DecimalsFormat("0", decimals));
}

SheetJobResult RunSheetJob(SpreadsheetBackend& backend, const SheetJob& job) {
  SheetJobResult result;
  try {
    if (job.manualCalculation) {
      result.calculationRefused = true;
      backend.SetManualCalculation(true);
      result.calculationRefused = false;
      AutomaticCalculationGuard guard(backend);
      backend.Apply(job.ops, result.done);
    } else {
      backend.Apply(job.ops, result.done);
    }
  } catch (const SpreadsheetError& e) {
    result.error = QString::fromUtf8(e.what());
    if (result.error.isEmpty()) result.error = QStringLiteral("spreadsheet call failed");
  }
  if (!job.store || !result.Ok()) return result;
  try {
    backend.Store();
    result.stored = true;
  } catch (const SpreadsheetError& e) {
    result.storeError = QString::fromUtf8(e.what());
  }
  return result;
}

int32_t WorksheetNumber(const QStringList& names, const QString& name) {
  for (qsizetype i = 0; i < names.size(); ++i)
    if (names[i].compare(name, Qt::CaseInsensitive) == 0) return int32_t(i + 1);
  return 0;
}

int32_t OfficeRgb(TColor color) {
  return int32_t((color & 0xFF) << 16 | (color & 0xFF00) | (color >> 16 & 0xFF));
}

}  // namespace tarvik
