/*
 * Shows a store of text cells in a QTableView whose horizontal header paints the frozen first row,
 * so grid rows and model rows differ by FrozenRows(). Changes in the store reach the view through
 * the model, which observes it. Body, header and fixed columns are all painted through PaintCell,
 * which picks the owner's draw callback or the default drawing. Once the grid is scrolled
 * sideways, the fixed columns are painted again at the left over the body, and hit tests and cell
 * rectangles follow that placement. A column dragged in the header moves the stored texts, so
 * visual and logical order stay the same.
 */
#include "common/widgets/string_grid.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace tarvik {

// Shows the cell store to the view: model row r is grid row r + the frozen row; the frozen row is
// the horizontal header. Repaints follow the store's change notices.
class StringGridModel final : public QAbstractTableModel, public GridCells::Observer {
 public:
  explicit StringGridModel(StringGrid& grid) : grid_(grid) { grid_.cells_.SetObserver(this); }
  ~StringGridModel() override { grid_.cells_.SetObserver(nullptr); }

  int rowCount(const QModelIndex& parent = {}) const override {
    // A table has no child rows, hence 0 below a valid parent. The lower bound keeps a grid with
    // fewer rows than its frozen ones from reporting a negative count.
    return parent.isValid() ? 0 : std::max(grid_.RowCount() - grid_.FrozenRows(), 0);
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : grid_.ColCount();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return {};
    return grid_.Cell(index.column(), index.row() + grid_.FrozenRows());
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    return grid_.FrozenRows() > 0 ? grid_.Cell(section, 0) : QString();
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    // Fixed cells are enabled but cannot be selected. With two fixed rows of which one is frozen,
    // model row 0 is grid row 1, which is still fixed.
    if (index.row() + grid_.FrozenRows() < grid_.FixedRows() || index.column() < grid_.FixedCols()) {
      return Qt::ItemIsEnabled;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  }

  void CellChanged(int col, int row) override {
    if (row < grid_.FrozenRows()) {
      emit headerDataChanged(Qt::Horizontal, col, col);
    } else {
      const QModelIndex cell = index(row - grid_.FrozenRows(), col);
      emit dataChanged(cell, cell, {Qt::DisplayRole});
    }
  }
  void AllCellsChanged() override {
    // Without columns the ranges below would run from 0 to -1, so no notice is sent.
    if (columnCount() == 0) return;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  }
  // The store must call this before it changes and ColumnsChanged after, since Qt needs each begin
  // call matched by its end call; `changing_` remembers which one. Going from 3 to 5 columns
  // inserts 3 to 4, going from 5 to 3 removes 3 to 4.
  void ColumnsAboutToChange(int from, int to) override {
    changing_ = from < to ? Change::InsertColumns : Change::RemoveColumns;
    if (from < to) {
      beginInsertColumns({}, from, to - 1);
    } else {
      beginRemoveColumns({}, to, from - 1);
    }
  }
  void ColumnsChanged() override {
    changing_ == Change::InsertColumns ? endInsertColumns() : endRemoveColumns();
  }
  void RowsAboutToChange(int from, int to) override {
    const int frozen = grid_.FrozenRows();
    // Grid row counts become a range of model rows. With one frozen row, growing from 5 to 8 rows
    // inserts model rows 4 to 6; growing from 0 to 1 gives the range 0 to -1, as only the header
    // gains a row, and no begin call is made.
    const int first = std::max(std::min(from, to) - frozen, 0);
    const int last = std::max(from, to) - frozen - 1;
    if (last < first) {
      changing_ = Change::None;
      return;
    }
    changing_ = from < to ? Change::InsertRows : Change::RemoveRows;
    if (from < to) {
      beginInsertRows({}, first, last);
    } else {
      beginRemoveRows({}, first, last);
    }
  }
  void RowsChanged() override {
    if (changing_ == Change::InsertRows) endInsertRows();
    if (changing_ == Change::RemoveRows) endRemoveRows();
    changing_ = Change::None;
  }

  // Makes the view read everything again. SetFixedRows needs it because a different frozen row
  // count changes which grid row each model row stands for, and no insert or remove notice
  // describes that.
  void Reset() {
    beginResetModel();
    endResetModel();
  }

 private:
  enum class Change { None, InsertColumns, RemoveColumns, InsertRows, RemoveRows };
  StringGrid& grid_;
  Change changing_ = Change::None;
};

namespace {

GridDrawState StateOf(const QStyleOptionViewItem& option) {
  GridDrawState state = 0;
  if (option.state & QStyle::State_Selected) state |= kGridSelected;
  if (option.state & QStyle::State_HasFocus) state |= kGridFocused;
  return state;
}

// Paints the body cells when QTableView does the painting. With a draw callback in use, PaintBody
// calls PaintCell without going through this delegate.
class CellDelegate final : public QStyledItemDelegate {
 public:
  explicit CellDelegate(StringGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int row = index.row() + (grid_.FixedRows() > 0 ? 1 : 0);
    GridDrawState state = StateOf(option);
    if (row < grid_.FixedRows() || index.column() < grid_.FixedCols()) state |= kGridFixed;
    // PaintCell changes the pen and font, and a draw callback may change more; the saved state
    // keeps that from reaching the next cell.
    painter->save();
    grid_.PaintCell(index.column(), row, option.rect, state, *painter);
    painter->restore();
  }

 private:
  StringGrid& grid_;
};

// The shown sections of a header between two viewport coordinates, in their visual order, and the
// viewport coordinate just beyond the last section.
struct ShownSections {
  QList<int> Logical;
  int End = 0;
};

ShownSections SectionsBetween(const QHeaderView& header, int from, int to) {
  ShownSections shown;
  // Header length less scroll offset: sections 300 pixels long, scrolled by 100, end at viewport
  // coordinate 200, and a `from` of 200 or more finds none.
  shown.End = header.length() - header.offset();
  if (header.count() == 0 || from >= shown.End) return shown;
  // visualIndexAt gives -1 where there is no section: at the start that is taken as the first
  // section, at the end as the last one.
  const int first = std::max(header.visualIndexAt(from), 0);
  const int last = header.visualIndexAt(to);
  for (int visual = first; visual <= (last < 0 ? header.count() - 1 : last); ++visual) {
    const int logical = header.logicalIndex(visual);
    if (!header.isSectionHidden(logical) && header.sectionSize(logical) > 0) shown.Logical.append(logical);
  }
  return shown;
}

// The frozen first row: painted cell by cell like any other fixed cell, its mouse actions reported as
// those of row 0.
class FixedRowHeader final : public QHeaderView {
 public:
  explicit FixedRowHeader(StringGrid& grid) : QHeaderView(Qt::Horizontal, &grid), grid_(grid) {
    setMouseTracking(true);
  }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override {
    const int col = ColumnAt(*event);
    QHeaderView::mouseMoveEvent(event);
    // Reported once when the mouse comes onto a column, not on every move within it. Leaving the
    // header sets `entered_` to -1, so coming back to the same column is reported again.
    if (col >= 0 && col != entered_) emit grid_.CellEntered(col, 0);
    entered_ = col;
  }
  void leaveEvent(QEvent* event) override {
    entered_ = -1;
    QHeaderView::leaveEvent(event);
  }
  // Over a fixed column held at the left the header neither resizes nor moves the column beneath.
  void mousePressEvent(QMouseEvent* event) override {
    const int col = ColumnAt(*event);
    if (!OverFrozenColumn(*event)) QHeaderView::mousePressEvent(event);
    if (col >= 0) {
      emit grid_.CellMouseDown(col, 0, event->button(), event->modifiers());
    } else {
      emit grid_.MouseDownOffCells(event->button(), event->modifiers());
    }
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The column is looked up before the base class runs, because the release can complete a
    // column drag, after which the same point may lie on another column.
    const int col = ColumnAt(*event);
    if (!OverFrozenColumn(*event)) QHeaderView::mouseReleaseEvent(event);
    if (col >= 0) emit grid_.CellMouseUp(col, 0, event->button(), event->modifiers());
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    const int col = ColumnAt(*event);
    if (!OverFrozenColumn(*event)) QHeaderView::mouseDoubleClickEvent(event);
    if (col >= 0) emit grid_.CellDoubleClicked(col, 0);
  }
  void paintEvent(QPaintEvent* event) override {
    // The base class paints the sections at their scrolled places first; the fixed columns must
    // follow, as they cover what lies beneath them.
    QHeaderView::paintEvent(event);
    QPainter painter(viewport());
    grid_.PaintFrozenHeaderCells(painter, viewport()->height());
  }
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
    if (!rect.isValid()) return;
    painter->save();
    grid_.PaintCell(logicalIndex, 0, rect, kGridFixed, *painter);
    painter->restore();
  }
  QSize sectionSizeFromContents(int) const override { return {grid_.DefaultColWidth(), grid_.RowHeight(0)}; }

 private:
  bool OverFrozenColumn(const QMouseEvent& event) const {
    return grid_.FrozenColumnAt(event.position().toPoint().x()) >= 0;
  }
  // A fixed column held at the left wins over the scrolled section beneath it. Elsewhere the
  // header's own layout decides, with -1 beyond the last column.
  int ColumnAt(const QMouseEvent& event) const {
    const int frozen = grid_.FrozenColumnAt(event.position().toPoint().x());
    return frozen >= 0 ? frozen : logicalIndexAt(event.position().toPoint());
  }
  StringGrid& grid_;
  int entered_ = -1;  // the column the mouse is over
};

}  // namespace

// QRect's right and bottom are the last pixels inside, so 1 is added to give the edges just
// outside: a cell at 10,20 that is 64 wide and 24 high reads RECT(10,20,74,44).
QString DrawCellErrorCaption(const QString& gridName, int col, int row, const QRect& rect) {
  return QStringLiteral("DrawCell error: %1[%2,%3 RECT(%4,%5,%6,%7)")
      .arg(gridName.isEmpty() ? QString() : gridName + u' ')
      .arg(col)
      .arg(row)
      .arg(rect.left())
      .arg(rect.top())
      .arg(rect.right() + 1)
      .arg(rect.bottom() + 1);
}

// The model registers with `cells_` in its constructor and unregisters in its destructor, so
// `cells_` must be declared before `model_`. The view does not own the model, but it does own the
// header set here.
StringGrid::StringGrid(QWidget* parent)
    : QTableView(parent), model_(std::make_unique<StringGridModel>(*this)) {
  setHorizontalHeader(new FixedRowHeader(*this));
  setModel(model_.get());
  setItemDelegate(new CellDelegate(*this));
  // A minimum of 0 lets a column be dragged down to no width at all; SectionsBetween leaves such
  // columns out of the painting.
  horizontalHeader()->setMinimumSectionSize(0);
  horizontalHeader()->setSectionsMovable(true);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  verticalHeader()->setMinimumSectionSize(0);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->hide();
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  SetDefaultColWidth(64);
  SetDefaultRowHeight(24);
  connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &StringGrid::OnSectionMoved);
  connect(this, &QAbstractItemView::entered, this,
          [this](const QModelIndex& index) { emit CellEntered(index.column(), index.row() + FrozenRows()); });
}

// `model_` is destroyed before the QTableView base, so the view lets go of it while it still
// exists.
StringGrid::~StringGrid() { setModel(nullptr); }

void StringGrid::SetFixedRows(int count) {
  count = std::max(count, 0);
  if (count == fixed_rows_) return;
  fixed_rows_ = count;
  // The header is the frozen row, so it is shown only while there is one.
  horizontalHeader()->setVisible(FrozenRows() > 0);
  model_->Reset();
}

int StringGrid::ColWidth(int col) const { return horizontalHeader()->sectionSize(col); }

void StringGrid::SetColWidth(int col, int width) {
  if (col < 0 || col >= ColCount()) return;
  horizontalHeader()->resizeSection(col, std::max(width, 0));
}

int StringGrid::DefaultColWidth() const { return horizontalHeader()->defaultSectionSize(); }

// Existing columns take the new width too, which overwrites widths set one by one; SetColWidth
// calls belong after this one.
void StringGrid::SetDefaultColWidth(int width) {
  horizontalHeader()->setDefaultSectionSize(std::max(width, 0));
  for (int col = 0; col < ColCount(); ++col) horizontalHeader()->resizeSection(col, std::max(width, 0));
}

int StringGrid::RowHeight(int row) const {
  if (row < FrozenRows()) return horizontalHeader()->height();
  return verticalHeader()->sectionSize(row - FrozenRows());
}

// The frozen row's height is the header's height. For other rows the number is shifted to the
// model row, and a row past the end is ignored.
void StringGrid::SetRowHeight(int row, int height) {
  if (row < FrozenRows()) {
    horizontalHeader()->setFixedHeight(std::max(height, 0));
  } else if (row < RowCount()) {
    verticalHeader()->resizeSection(row - FrozenRows(), std::max(height, 0));
  }
}

int StringGrid::DefaultRowHeight() const { return verticalHeader()->defaultSectionSize(); }

void StringGrid::SetDefaultRowHeight(int height) {
  height = std::max(height, 0);
  verticalHeader()->setDefaultSectionSize(height);
  horizontalHeader()->setFixedHeight(height);
}

void StringGrid::SetDefaultDrawing(bool on) {
  if (on == default_drawing_) return;
  default_drawing_ = on;
  viewport()->update();
  horizontalHeader()->viewport()->update();
}

int StringGrid::Row() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() + FrozenRows() : -1;
}

int StringGrid::Col() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.column() : -1;
}

void StringGrid::SetRow(int row) {
  // Keeps the current column but never lands in a fixed one. With two fixed columns, a current
  // column 5 stays 5, and no current cell (Col() is -1) gives column 2.
  const int col = std::max(Col(), fixed_cols_);
  setCurrentIndex(model_->index(row - FrozenRows(), col));
}

int StringGrid::TopRow() const { return rowAt(0) < 0 ? FrozenRows() : rowAt(0) + FrozenRows(); }

// The scroll bar counts model rows when the view scrolls by items: with one frozen row, grid row
// 11 becomes value 10.
void StringGrid::SetTopRow(int row) { verticalScrollBar()->setValue(std::max(row - FrozenRows(), 0)); }

// Counts whole rows of the default height, whatever heights single rows have: a viewport 250
// pixels high with rows of 24 gives 10. A default height of 0 gives 0 instead of a division by
// zero.
int StringGrid::VisibleRowCount() const {
  const int height = DefaultRowHeight();
  return height > 0 ? viewport()->height() / height : 0;
}

// The rectangle is in the grid widget's coordinates, and empty when the cell is not on screen. A
// frozen row cell must be visible in full to count, whereas a body cell counts as soon as part of
// it meets the viewport.
QRect StringGrid::CellRect(int col, int row) const {
  if (!cells_.ValidCell(col, row)) return {};
  if (row < FrozenRows()) {
    const QHeaderView* header = horizontalHeader();
    if (header->isHidden() || header->isSectionHidden(col)) return {};
    // sectionPosition ignores scrolling, which is where a fixed column stays; the other columns
    // need their scrolled position.
    const int left = col < fixed_cols_ ? header->sectionPosition(col) : header->sectionViewportPosition(col);
    const QRect rect(left, 0, header->sectionSize(col), header->height());
    const QRect visible = rect.intersected(header->viewport()->rect());
    if (visible.isEmpty() || visible != rect) return {};
    return rect.translated(header->viewport()->mapTo(this, QPoint()));
  }
  const QRect rect = visualRect(model_->index(row - FrozenRows(), col));
  if (rect.isEmpty() || !viewport()->rect().intersects(rect)) return {};
  // A scrolled cell wholly under the fixed columns is not on screen either.
  if (col >= fixed_cols_ && rect.right() < FrozenWidth()) return {};
  return rect.translated(viewport()->mapTo(this, QPoint()));
}

// With the attribute on, Qt no longer clears the viewport before painting, so every pixel must be
// painted here: a draw callback has to fill its whole rectangle, and paintEvent fills what lies
// beyond the cells.
void StringGrid::SetOpaqueCells(bool on) {
  opaque_cells_ = on;
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent, on);
  viewport()->update();
}

void StringGrid::paintEvent(QPaintEvent* event) {
  const QColor base = palette().color(QPalette::Base);
  if (!on_draw_cell_ || default_drawing_) {
    if (opaque_cells_) {
      // This painter ends with the block, before QTableView::paintEvent opens its own; a widget
      // can have only one active painter at a time.
      QPainter painter(viewport());
      for (const QRect& rect : event->region()) painter.fillRect(rect, base);
    }
    QTableView::paintEvent(event);
    QPainter painter(viewport());
    PaintFrozenColumns(painter);
    return;
  }
  QPainter painter(viewport());
  const QRect body = PaintBody(painter, event->region());
  PaintFrozenColumns(painter);
  if (!opaque_cells_) return;
  // Nothing cleared the viewport: the room beyond the cells takes the grid's background.
  for (const QRect& rect : event->region().subtracted(body)) painter.fillRect(rect, base);
}

// Paints the body cells that meet the dirty region, then the grid lines, and returns the area the
// sections cover, which paintEvent leaves out when it fills the remaining background.
QRect StringGrid::PaintBody(QPainter& painter, const QRegion& dirty) {
  const QRect bounds = dirty.boundingRect();
  const QHeaderView& columns = *horizontalHeader();
  const QHeaderView& rows = *verticalHeader();
  const ShownSections across = SectionsBetween(columns, bounds.left(), bounds.right());
  const ShownSections down = SectionsBetween(rows, bounds.top(), bounds.bottom());
  const int line = GridLineWidth();
  // Read once for the whole pass, so that BodyCellState can skip the selection lookup for each
  // cell when nothing is selected.
  const BodySelection selection{currentIndex(), hasFocus() || viewport()->hasFocus(),
                                selectionModel()->hasSelection()};
  for (int row : down.Logical) {
    const int y = rows.sectionViewportPosition(row);
    const int height = rows.sectionSize(row) - line;
    for (int col : across.Logical) {
      // The cell gives up its last column and row of pixels to the grid lines: a section of 64 by
      // 24 with a line width of 1 leaves a cell of 63 by 23.
      const QRect cell(columns.sectionViewportPosition(col), y, columns.sectionSize(col) - line, height);
      if (!dirty.intersects(cell)) continue;
      PaintBodyCell(col, row + FrozenRows(), cell, BodyCellState(col, row, selection), painter);
    }
  }
  // A QRect built from two points includes both, hence the last pixel before each end.
  const QRect body(QPoint(0, 0), QPoint(across.End - 1, down.End - 1));
  if (line > 0) PaintGridLines(painter, bounds & body, across.Logical, down.Logical);
  return body;
}

// `row` is a model row here, unlike in PaintBodyCell, which takes a grid row. Without a current
// cell the current row and column are -1 and match no cell.
GridDrawState StringGrid::BodyCellState(int col, int row, const BodySelection& selection) const {
  GridDrawState state = 0;
  if (row + FrozenRows() < fixed_rows_ || col < fixed_cols_) state |= kGridFixed;
  if (selection.Focused && selection.Current.row() == row && selection.Current.column() == col)
    state |= kGridFocused;
  if (selection.Any && selectionModel()->isSelected(model_->index(row, col))) state |= kGridSelected;
  return state;
}

void StringGrid::PaintBodyCell(int col, int row, const QRect& rect, GridDrawState state, QPainter& painter) {
  // Opaque cells are painted without a saved painter state and without the selection panel, so the
  // draw callback must set the pen, brush and font it needs and show the selection itself.
  if (opaque_cells_) {
    PaintCell(col, row, rect, state, painter);
    return;
  }
  painter.save();
  if (state & kGridSelected) PaintSelectedPanel(painter, rect, state);
  PaintCell(col, row, rect, state, painter);
  painter.restore();
}

void StringGrid::PaintSelectedPanel(QPainter& painter, const QRect& rect, GridDrawState state) {
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = rect;
  option.state |= QStyle::State_Selected;
  if (state & kGridFocused) option.state |= QStyle::State_HasFocus;
  if (option.state & QStyle::State_Enabled) option.palette.setCurrentColorGroup(QPalette::Normal);
  style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
}

QColor StringGrid::GridLineColour() const {
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  return QColor::fromRgba(
      static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
}

void StringGrid::PaintGridLines(QPainter& painter, const QRect& area, const QList<int>& cols,
                                const QList<int>& rows) {
  const QHeaderView& across = *horizontalHeader();
  const QHeaderView& down = *verticalHeader();
  // Solid lines (the grid never sets another style) as one-pixel rectangles: a fill of a rectangle
  // is one span per row, where a vertical line drawn with a pen blends pixel by pixel.
  const QColor colour = GridLineColour();
  for (int row : rows) {
    // The last pixel row of the section, the strip PaintBody kept free: a row at 48 that is 24
    // high has its cells on 48 to 70 and its line on 71.
    const int y = down.sectionViewportPosition(row) + down.sectionSize(row) - 1;
    painter.fillRect(area.left(), y, area.width(), 1, colour);
  }
  for (int col : cols) {
    const int x = across.sectionViewportPosition(col) + across.sectionSize(col) - 1;
    painter.fillRect(x, area.top(), 1, area.height(), colour);
  }
}

void StringGrid::PaintDefaultCell(int col, int row, const QRect& rect, GridDrawState state,
                                  QPainter& painter) const {
  const QPalette& colors = palette();
  QColor background = colors.color(QPalette::Base);
  QColor text = colors.color(QPalette::Text);
  // Fixed is tested before selected, so a fixed cell in the selected row keeps the button colours.
  if (state & kGridFixed) {
    background = colors.color(QPalette::Button);
    text = colors.color(QPalette::ButtonText);
  } else if (state & kGridSelected) {
    background = colors.color(QPalette::Highlight);
    text = colors.color(QPalette::HighlightedText);
  }
  painter.fillRect(rect, background);
  painter.setPen(text);
  painter.setFont(font());
  painter.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, Cell(col, row));
}

// The delegate, the header and both body painting paths meet here. The callback draws only when it
// is set and default drawing is off. The painter's state is not restored here; that is left to the
// callers.
void StringGrid::PaintCell(int col, int row, const QRect& rect, GridDrawState state,
                           QPainter& painter) const {
  if (on_draw_cell_ && !default_drawing_) {
    on_draw_cell_(col, row, rect, state, painter);
  } else {
    PaintDefaultCell(col, row, rect, state, painter);
  }
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
  // The cell is looked up before the base class handles the press, since the signals that sends
  // can run code that changes the grid under the mouse. indexAt already accounts for fixed columns
  // held at the left.
  const QModelIndex index = indexAt(event->position().toPoint());
  QTableView::mousePressEvent(event);
  if (index.isValid()) {
    emit CellMouseDown(index.column(), index.row() + FrozenRows(), event->button(), event->modifiers());
  } else {
    emit MouseDownOffCells(event->button(), event->modifiers());
  }
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  QTableView::mouseReleaseEvent(event);
  if (index.isValid()) {
    emit CellMouseUp(index.column(), index.row() + FrozenRows(), event->button(), event->modifiers());
  }
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  QTableView::mouseDoubleClickEvent(event);
  if (index.isValid()) emit CellDoubleClicked(index.column(), index.row() + FrozenRows());
}

void StringGrid::SetFixedCols(int count) {
  count = std::max(count, 0);
  if (count == fixed_cols_) return;
  fixed_cols_ = count;
  // The scroll bar's value counts from the first column that is not fixed, so the same value now
  // asks for another header offset.
  PlaceScrolledColumns();
  viewport()->update();
  horizontalHeader()->viewport()->update();
}

// Width of the strip painted over the body, and 0 while the header is not scrolled, since the
// fixed columns are then in their ordinary places. Fixed columns 64 and 80 wide give 144 after
// scrolling.
int StringGrid::FrozenWidth() const {
  const QHeaderView& header = *horizontalHeader();
  const int last = std::min(fixed_cols_, ColCount()) - 1;
  if (last < 0 || header.offset() <= 0) return 0;
  return header.sectionPosition(last) + header.sectionSize(last);
}

int StringGrid::FrozenColumnAt(int x) const {
  if (x < 0 || x >= FrozenWidth()) return -1;
  const QHeaderView& header = *horizontalHeader();
  for (int col = 0; col < std::min(fixed_cols_, ColCount()); ++col) {
    // Left edge included, right edge not: with columns 64 and 80 wide, x 63 is column 0 and x 64
    // is column 1. A column of no width matches no x.
    const int left = header.sectionPosition(col);
    if (x >= left && x < left + header.sectionSize(col)) return col;
  }
  return -1;
}

// Over the fixed strip the base class would name the scrolled cell hidden beneath it, so the
// column comes from FrozenColumnAt and only the row from the view. Below the last row the index is
// invalid.
QModelIndex StringGrid::indexAt(const QPoint& point) const {
  const int col = FrozenColumnAt(point.x());
  if (col < 0) return QTableView::indexAt(point);
  const int row = rowAt(point.y());
  return row < 0 ? QModelIndex() : model_->index(row, col);
}

QRect StringGrid::visualRect(const QModelIndex& index) const {
  QRect rect = QTableView::visualRect(index);
  // The base class gives the place a fixed column would have after scrolling; its left edge is put
  // back to where it is painted.
  if (index.isValid() && index.column() < fixed_cols_ && horizontalHeader()->offset() > 0 && !rect.isEmpty())
    rect.moveLeft(horizontalHeader()->sectionPosition(index.column()));
  return rect;
}

// Sets the header offset so that the scroll bar skips columns after the fixed ones. With one fixed
// column, all 64 wide, and value 3, the first scrolled column is 4 and the offset 256 - 64 = 192,
// which puts column 4 at 64, right beside the fixed one.
void StringGrid::PlaceScrolledColumns() {
  QHeaderView& header = *horizontalHeader();
  if (horizontalScrollMode() != ScrollPerItem || ColCount() == 0) return;
  // At least one column is left to scroll, even when all of them are declared fixed.
  const int fixed = std::min(fixed_cols_, ColCount() - 1);
  const int value = horizontalScrollBar()->value();
  int offset = 0;
  if (fixed <= 0) {
    // Without fixed columns the first column shown is the one the scroll bar names.
    offset = header.sectionPosition(header.logicalIndex(std::min(value, ColCount() - 1)));
  } else {
    const int first = std::min(fixed + value, ColCount() - 1);
    offset = std::max(header.sectionPosition(first) - header.sectionPosition(fixed), 0);
  }
  // An unchanged offset ends here, so the repeated calls from updateGeometries cause no needless
  // repaint.
  if (header.offset() == offset) return;
  header.setOffset(offset);
  viewport()->update();
}

void StringGrid::scrollContentsBy(int dx, int dy) {
  // The base class sets its own header offset, so the correction has to come after it. Purely
  // vertical scrolling needs none, as the fixed columns move along with their rows.
  QTableView::scrollContentsBy(dx, dy);
  if (fixed_cols_ <= 0 || dx == 0) return;
  // The scrolled picture moved the fixed columns with it: everything is painted again.
  PlaceScrolledColumns();
  viewport()->update();
  horizontalHeader()->viewport()->update();
}

void StringGrid::updateGeometries() {
  // Laying out again can change the scroll bar and the header, so the offset is worked out anew
  // afterwards.
  QTableView::updateGeometries();
  PlaceScrolledColumns();
}

void StringGrid::PaintFrozenColumns(QPainter& painter) {
  const int width = FrozenWidth();
  if (width <= 0) return;
  const QHeaderView& columns = *horizontalHeader();
  const QHeaderView& rows = *verticalHeader();
  const ShownSections down = SectionsBetween(rows, 0, viewport()->height());
  const int line = GridLineWidth();
  const BodySelection selection{currentIndex(), hasFocus() || viewport()->hasFocus(),
                                selectionModel()->hasSelection()};
  // The scrolled cells are already painted under the strip; they are wiped first, or they would
  // show through wherever a cell does not fill its rectangle.
  painter.fillRect(QRect(0, 0, width, down.End), palette().color(QPalette::Base));
  QList<int> shown;
  for (int col = 0; col < std::min(fixed_cols_, ColCount()); ++col)
    if (columns.sectionSize(col) > 0 && !columns.isSectionHidden(col)) shown.append(col);
  for (int row : down.Logical) {
    const int y = rows.sectionViewportPosition(row);
    for (int col : shown) {
      const QRect cell(columns.sectionPosition(col), y, columns.sectionSize(col) - line,
                       rows.sectionSize(row) - line);
      PaintBodyCell(col, row + FrozenRows(), cell, BodyCellState(col, row, selection), painter);
    }
  }
  if (line <= 0) return;
  const QColor colour = GridLineColour();
  for (int row : down.Logical)
    painter.fillRect(0, rows.sectionViewportPosition(row) + rows.sectionSize(row) - 1, width, 1, colour);
  for (int col : shown)
    painter.fillRect(columns.sectionPosition(col) + columns.sectionSize(col) - 1, 0, 1, down.End, colour);
}

// Repeats the frozen row's cells of the fixed columns at their unscrolled places, over the
// sections the header has painted. While the grid is not scrolled sideways there is nothing to
// cover.
void StringGrid::PaintFrozenHeaderCells(QPainter& painter, int height) const {
  if (FrozenWidth() <= 0) return;
  const QHeaderView& columns = *horizontalHeader();
  for (int col = 0; col < std::min(fixed_cols_, ColCount()); ++col) {
    if (columns.sectionSize(col) <= 0 || columns.isSectionHidden(col)) continue;
    painter.save();
    PaintCell(col, 0, QRect(columns.sectionPosition(col), 0, columns.sectionSize(col), height), kGridFixed,
              painter);
    painter.restore();
  }
}

void StringGrid::OnSectionMoved(int logical, int oldVisual, int newVisual) {
  // The header only moved its picture of the column: put it back and move the data instead, so that
  // a column index always names the same texts for every reader of the grid.
  QHeaderView* header = horizontalHeader();
  // Moving the section back would emit sectionMoved again and call this method once more, so the
  // header's signals are blocked meanwhile.
  const QSignalBlocker block(header);
  header->moveSection(newVisual, oldVisual);
  // Visual and logical order agree before each drag, so `newVisual` is also the target column:
  // column 1 dropped on place 3 becomes column 3, and the former 2 and 3 become 1 and 2.
  MoveColumn(logical, newVisual);
  emit ColumnMoved(logical, newVisual);
}

// Both numbers must be existing columns, as QList::move requires. The widths are collected first
// and moved the same way as the texts, so each column keeps its width at its new place.
void StringGrid::MoveColumn(int from, int to) {
  QList<int> widths;
  for (int col = 0; col < ColCount(); ++col) widths.append(ColWidth(col));
  widths.move(from, to);
  cells_.MoveColumn(from, to);
  for (int col = 0; col < ColCount(); ++col) SetColWidth(col, widths[col]);
}

}  // namespace tarvik
