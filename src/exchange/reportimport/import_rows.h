#pragma once
// Row passes of the import analysis over the session tables: the rows of one pass are read whole,
// then changed one by one by their row id. Every value, names from the reports included, is bound.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <optional>

#include "platform/database.h"

namespace tarvik {

// Every row of a SELECT on the session database, its columns in SELECT order.
QList<QVariantList> ReadSessionRows(const QString& sql, const QVariantList& params = {});

// How many rows pass between two offers of progress: a hundredth of the rows, at least one.
qsizetype ProgressStep(qsizetype rows);

// The gap on track of a row: its time of day less the previous row's; the first row of a pass has
// no gap.
std::optional<int64_t> GapOnTrack(const QVariant& timeOfDay, const std::optional<int64_t>& previous);

// A nullable value for a gap that may be missing.
QVariant GapValue(const std::optional<int64_t>& gap);

// An UPDATE of fixed columns of one table, by row id ("IDX"), prepared once for a pass.
class RowUpdate {
 public:
  RowUpdate(const QString& table, const QStringList& columns);
  // One value per column, in the columns' order.
  void Run(int64_t id, const QVariantList& values);

 private:
  QString table_;
  QStringList columns_;
  Statement statement_;
};

}  // namespace tarvik
