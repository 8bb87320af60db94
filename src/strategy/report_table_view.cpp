/*
 * Shows an in-memory table as a report grid, with the view, its model and its cell delegate
 * sharing one table. The model turns values into text through the view's CellText, and the
 * delegate then picks colours from the row, its car and the window's own choice. Rows on screen
 * follow the table's current index, so a grid row is turned into a table row through RowOfRecord,
 * which counts records from 1. A title click changes that index and refreshes the model. The view
 * holds the table by bare pointer and does not delete it.
 */
#include "strategy/report_table_view.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include "common/fixed_format.h"
#include "common/locale_time_text.h"
#include "common/table_utilities.h"
#include "common/time_format.h"
#include "grids/team_car_list.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "platform/date_time.h"

namespace tarvik {
namespace {

struct CellLook {
  TColor background;
  TColor text;
};

// Applies to any string cell holding exactly one of these letters, whatever its field. An empty
// string arrives from ReportCellText as a single blank and falls through to the default. G and Y
// keep the text colour chosen before, and P keeps the background.
void FlagLetterLook(const QString& text, CellLook& look) {
  if (text.size() != 1) return;
  switch (text.at(0).unicode()) {
    case 'G':
      look.background = kLimeColor;
      break;
    case 'K':
      look = {kBlack, kWhite};
      break;
    case 'P':
      look.text = kRedColor;
      break;
    case 'R':
      look = {kRedColor, kWhite};
      break;
    case 'Y':
      look.background = kYellowColor;
      break;
    default:
      break;
  }
}

// A text field named "P" is never written: it shows each row's place in the present order, which the
// grid, its copies, prints and CSV files all read from here.
class ReportTableModel final : public MemTableModel {
 public:
  using MemTableModel::MemTableModel;

  // The place is computed from the grid row at each request, so it stays 1, 2, 3 downwards after
  // any reordering.
  QVariant data(const QModelIndex& index, int role) const override {
    const MemTable* table = Table();
    if (role == Qt::DisplayRole && table != nullptr && index.isValid() &&
        index.column() < table->FieldCount() && table->FieldDef(index.column()).name == QLatin1String("P"))
      return QString::number(index.row() + 1);
    return MemTableModel::data(index, role);
  }
};

class ReportCellDelegate : public QStyledItemDelegate {
 public:
  explicit ReportCellDelegate(ReportTableView& view) : QStyledItemDelegate(&view), view_(view) {}

  // Colours are settled in layers, each able to replace the one before: row shading, team car, the
  // car's own colours, the window's background, the contrast correction, the flag letter and at
  // last the selection. Moving a step changes which one wins.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const MemTable* table = view_.Table();
    // An index beyond the present records draws nothing, because RowOfRecord would have no record
    // to find for it.
    if (!table || table->RecordCount() == 0 || index.row() >= table->RecordCount()) return;
    const int row = table->RowOfRecord(index.row() + 1);
    const MemField& field = table->FieldDef(index.column());
    const QString text = index.data().toString();
    // Counting from 1, odd rows take the palette's base colour and even rows the shade.
    CellLook look{
        (index.row() + 1) % 2 == 1 ? QColorToColor(option.palette.color(QPalette::Base)) : ShadedColor,
        kBlack};
    const int32_t slot = FindCompetitor(table->Value(row, "Car").toString().trimmed());
    if (slot >= 0) {
      const TCompetitorInfo& car = Competitors.at(slot);
      const int team = TeamCarIndex(car.Number);
      // The first car of the team list has a colour of its own; the other team cars share the
      // highlight colour.
      if (team >= 0) look.background = team == 0 ? TeamCarColor : HighlightColor;
      // A car still on the default background with pen colour 0 counts as having no colours of its
      // own, so its team colour or shading stays.
      if (view_.CarColorRows() && (car.CarColor != DefaultCarColor || car.PenColor != 0))
        look = {car.CarColor, car.PenColor};
    }
    if (view_.CellBackground) {
      if (const std::optional<TColor> own = view_.CellBackground(*table, row, field.name))
        look.background = *own;
    }
    // Text too close in brightness to its background is replaced: background 40 with text 60
    // differ by 20, so the text turns white, while background 200 with text 180 turns it black. It
    // comes after the window's background so that this is covered too.
    if (std::abs(ColorBrightness(look.background) - ColorBrightness(look.text)) < 51)
      look.text = ColorBrightness(look.background) < 50 ? kWhite : kBlack;
    if (field.type == MemFieldType::kString) FlagLetterLook(text, look);
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect,
                      selected ? option.palette.highlight().color() : ColorToQColor(look.background));
    painter->setPen(selected ? option.palette.highlightedText().color() : ColorToQColor(look.text));
    const bool number = field.type == MemFieldType::kFloat;
    painter->drawText(option.rect.adjusted(0, 0, -5, 0),
                      number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter, text);
  }

 private:
  ReportTableView& view_;
};

}  // namespace

QString ReportCellText(const MemField& field, const QVariant& value) {
  switch (field.type) {
    case MemFieldType::kString:
      return value.isNull() || value.toString().isEmpty() ? QStringLiteral(" ") : value.toString();
    case MemFieldType::kFloat: {
      const double number = value.toDouble();
      if (value.isNull() || number == 0) return {};
      const int digits = LiveSessionInfo.TimeDigits;
      // FuelUsed is an amount and not a time, so ShowMinutes leaves it a plain number.
      const bool clock = (ShowMinutes && field.name != QLatin1String("FuelUsed")) ||
                         field.name == QLatin1String("OutElapsedTime") ||
                         field.name == QLatin1String("ElapsedTime") || field.name == QLatin1String("TOD");
      return clock ? FormatSeconds(number, true, digits) : FormatFixed(number, 7, digits);
    }
    case MemFieldType::kDateTime: {
      const double days = value.toDouble();
      if (value.isNull() || days <= 0) return {};
      return FromTDateTime(days).toString(WithDecimalSeparator(QStringLiteral("hh:mm:ss.zzz")));
    }
    default:
      return value.isNull() ? QString() : value.toString();
  }
}

ReportTableView::ReportTableView(QWidget* parent) : QTableView(parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  model_ = new ReportTableModel(nullptr, this);
  // CellText is looked up on each call, so a window may replace it after construction; it must
  // stay callable.
  model_->SetFormatter([this](const MemTable& table, int, int field, const QVariant& value) {
    return CellText(table.FieldDef(field), value);
  });
  setModel(model_);
  setItemDelegate(new ReportCellDelegate(*this));
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { SelectIndex(column); });
}

// The model is a child object, deleted by the base class after CellText is already destroyed, so
// it is detached from the table first.
ReportTableView::~ReportTableView() { model_->SetTable(nullptr); }

void ReportTableView::SetTable(MemTable* table) {
  table_ = table;
  model_->SetTable(table);
}

void ReportTableView::Refresh() { model_->Refresh(); }

void ReportTableView::SetTitle(const QString& field, const QString& title) {
  model_->SetDisplayLabel(field, title);
}

int ReportTableView::RowAt(int gridRow) const {
  if (!table_ || gridRow < 0 || gridRow >= table_->RecordCount()) return -1;
  return table_->RowOfRecord(gridRow + 1);
}

void ReportTableView::SelectIndex(int column) {
  if (!table_ || column < 0 || column >= table_->FieldCount()) return;
  const QString field = table_->FieldDef(column).name;
  // Only the field name is compared, so DESC is cut from a copy. From "Lap", a click on Lap gives
  // "Lap DESC" and another gives "Lap" again. A click on Car while "Lap DESC" stands makes Car the
  // first key and keeps "Lap DESC", direction included, as the second.
  QString current = SortOrder;
  if (const qsizetype at = current.indexOf(QLatin1String("DESC")); at >= 0) current.remove(at, 4);
  if (field != current.trimmed()) {
    PreviousSortOrder = SortOrder;
    SortOrder = field;
  } else {
    SortOrder = SortOrder.contains(QLatin1String("DESC")) ? field : field + QStringLiteral(" DESC");
  }
  try {
    table_->SetIndexName(SetTableSortIndex(SortOrder, PreviousSortOrder, *table_));
  } catch (const MemTableError&) {
    // When the two-key index cannot be made, the table is ordered by the clicked field alone, in
    // the same direction.
    table_->SetIndexName(table_->FindOrCreateIndex({{field, SortOrder.contains(QLatin1String("DESC"))}}));
  }
  Refresh();
}

}  // namespace tarvik
