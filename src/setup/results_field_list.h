#pragma once
// The Session Results tab's two lists: the selected fields are the results grid's column headers (each
// once, with the column it stands for), the available fields the standard codes not shown, kept in the
// standard order; and the help text of every code.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tarvik {

struct SelectedField {
  QString code;
  int column = -1;  // the first grid column with this header
};

// The headers as the selected list, a header that repeats (ignoring case) listed once.
QList<SelectedField> SelectedFields(const QStringList& headers);

// Appends to `available` every standard code, in order, that neither list holds (ignoring case); the
// list is never emptied, so codes the grid has meanwhile taken stay where they are.
void AddMissingFields(const QList<SelectedField>& selected, QStringList& available);

// Where a removed code goes back into `available`: right after the nearest standard code before it
// (itself included) that the list holds, or at the top; none for a code that is not standard.
std::optional<qsizetype> AvailablePlaceOf(const QString& code, const QStringList& available);

// The grid column to move and where to, for moving selected item `index` one place up or down: to the
// column of its neighbour in the list, so that repeated headers do not shift the columns. None at the
// ends or without a current item.
struct ColumnMove {
  int from = -1;
  int to = -1;
};
std::optional<ColumnMove> FieldMove(const QList<SelectedField>& selected, qsizetype index, bool up);

// The tooltip of a field code.
QString FieldHelpText(const QString& code);

}  // namespace tarvik
