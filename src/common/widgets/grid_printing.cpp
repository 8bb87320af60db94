#include "common/widgets/grid_printing.h"

#include <QDateTime>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTableView>

#include "common/colours.h"
#include "common/print_margins.h"
#include "common/rounding.h"
#include "common/time_format.h"
#include "common/widgets/dataset_export.h"
#include "common/widgets/string_grid.h"
#include "platform/dialogs.h"
#include "platform/mem_table_model.h"
#include "platform/number_conversion.h"

namespace tarvik {

namespace {

constexpr int kHeaderPen = 5;

int ToPixels(double inches, const QPrinter& printer) { return RoundToInt(inches * printer.logicalDpiX()); }

int TopY(int startY, const QPrinter& printer) { return startY != 0 ? startY : ToPixels(TopMargin, printer); }

int LeftX(const QPrinter& printer) { return ToPixels(LeftMargin, printer); }

int PageBottom(const QPrinter& printer) { return printer.height() - ToPixels(BottomMargin, printer); }

// The grid's font in points, so that it keeps its size on the printer; fontSize replaces the size.
QFont PrinterFont(const QFont& gridFont, int fontSize) {
  QFont font = gridFont;
  if (fontSize > 0) {
    font.setPointSize(fontSize);
  } else if (font.pointSizeF() <= 0) {
    font.setPointSizeF(QFontInfo(gridFont).pointSizeF());
  }
  return font;
}

double PointSize(const QFont& font) {
  return font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
}

// The colour a cell shows, as its own drawing paints it: the pixel at `probe` of the cell drawn
// alone; white where that is black or no colour at all.
TColor ShownCellColor(const StringGrid& grid, int col, int row, int probe) {
  const int width = std::max(grid.ColWidth(col), probe + 1);
  const int height = std::max(grid.RowHeight(row), probe + 1);
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    grid.PaintCell(col, row, QRect(0, 0, width, height), row < grid.FixedRows() ? kGridFixed : 0, painter);
  }
  const QColor color = image.pixelColor(probe, probe);
  if (color.alpha() == 0) return kWhite;
  const TColor shown = QColorToColor(color);
  return shown == kBlack ? kWhite : shown;
}

void DrawBox(QPainter& canvas, const QRect& box, TColor fill, TColor outline, int penWidth) {
  canvas.setPen(QPen(ColorToQColor(outline), penWidth));
  canvas.setBrush(ColorToQColor(fill));
  canvas.drawRect(box);
}

int WriteTitle(QPainter& canvas, const QString& title, int x, int y, TColor color) {
  const QFontMetrics metrics(canvas.font());
  canvas.setPen(ColorToQColor(color));
  canvas.fillRect(QRect(x, y, metrics.horizontalAdvance(title), metrics.height()), Qt::white);
  canvas.drawText(QRect(x, y, canvas.device()->width() - x, metrics.height()), Qt::AlignLeft | Qt::AlignTop,
                  title);
  return y + metrics.height();
}

// The string grid's page head: the title and the header row; returns the y below it.
int PrintGridHead(QPainter& canvas, const StringGrid& grid, const StringGridPrintLayout& layout,
                  const QString& title, int x, int y, TColor titleColor) {
  y = WriteTitle(canvas, title, x, y, titleColor);
  for (int col = 0; col < grid.ColCount(); ++col) {
    const int width = layout.ColumnWidths[col];
    if (width <= 0) continue;
    const TColor fill = ShownCellColor(grid, col, 0, 1);
    const QRect box(x, y, width, layout.RowHeight);
    DrawBox(canvas, box, fill, ReadableFontColor(fill, kBlack), kHeaderPen);
    canvas.setPen(ColorBrightness(fill) < 51 ? Qt::white : Qt::black);
    canvas.drawText(box, Qt::AlignCenter, grid.Cell(col, 0));
    x += width;
  }
  return y + layout.RowHeight;
}

void PrintGridRow(QPainter& canvas, const StringGrid& grid, const StringGridPrintLayout& layout, int row,
                  int x, int y, TColor& fontColor) {
  const int pen = std::max(RoundToInt(layout.Scale), 1);
  const int inset = RoundToInt(2 * layout.Scale);
  bool first = true;
  for (int col = 0; col < grid.ColCount(); ++col) {
    const int width = layout.ColumnWidths[col];
    if (width <= 0) continue;
    const TColor fill = ShownCellColor(grid, col, row, 2);
    const QRect box(x, y, width, layout.RowHeight);
    DrawBox(canvas, box, fill, kBlack, pen);
    fontColor = ReadableFontColor(fill, fontColor);
    canvas.setPen(ColorToQColor(fontColor));
    int align = Qt::AlignRight | Qt::AlignVCenter;
    QRect textBox = box.adjusted(0, 0, -inset, 0);
    if (first) {
      align = Qt::AlignCenter;
      textBox = box;
    } else if (grid.Cell(col, 0) == u"Driver") {
      align = Qt::AlignLeft | Qt::AlignVCenter;
      textBox = box;
    }
    canvas.drawText(textBox, align, grid.Cell(col, row));
    first = false;
    x += width;
  }
}

}  // namespace

QPrinter& ProgramPrinter() {
  static QPrinter printer(QPrinter::HighResolution);
  return printer;
}

int PrinterPixelsPerInchX() { return ProgramPrinter().logicalDpiX(); }

int PrinterOffsetY() {
  QPrinter& printer = ProgramPrinter();
  return printer.pageLayout().paintRectPixels(printer.resolution()).top();
}

int PrinterOffsetX() {
  QPrinter& printer = ProgramPrinter();
  return printer.pageLayout().paintRectPixels(printer.resolution()).left();
}

StringGridPrintLayout LayOutStringGrid(const QPrinter& printer, const StringGrid& grid, int fontSize) {
  StringGridPrintLayout layout;
  layout.Font = PrinterFont(grid.font(), fontSize);
  const QString sample = QStringLiteral("1234567890").repeated(8);
  const QFontMetrics screen(grid.font());
  layout.Scale = double(QFontMetrics(layout.Font, &printer).horizontalAdvance(sample)) /
                 std::max(screen.horizontalAdvance(sample), 1);
  int tableWidth = 0;
  for (int col = 0; col < grid.ColCount(); ++col) tableWidth += grid.ColWidth(col) + grid.GridLineWidth();
  const int printable = printer.width() - ToPixels(LeftMargin + RightMargin, printer);
  if (tableWidth > 0 && tableWidth * layout.Scale > printable) {
    layout.Font.setPointSizeF(
        std::max(1.0, double(RoundToInt(PointSize(layout.Font) * printable / tableWidth / layout.Scale))));
    layout.Scale = double(printable) / tableWidth;
  }
  layout.RowHeight = RoundToInt(screen.height() * layout.Scale);
  for (int col = 0; col < grid.ColCount(); ++col) {
    layout.ColumnWidths.append(grid.ColWidth(col) > 0 ? RoundToInt(grid.ColWidth(col) * layout.Scale) : 0);
  }
  return layout;
}

int PrintStringGrid(PrintPage page, const StringGrid& grid, const QString& title, int startY, int fontSize) {
  QPainter& canvas = page.Canvas;
  const StringGridPrintLayout layout = LayOutStringGrid(page.Printer, grid, fontSize);
  canvas.setFont(layout.Font);
  // Titles print in the grid's font colour on every page, kept readable on the white paper.
  const TColor titleColor = ReadableFontColor(kWhite, QColorToColor(grid.palette().color(QPalette::Text)));
  const int left = LeftX(page.Printer);
  const int bottom = PageBottom(page.Printer);
  int y = TopY(startY, page.Printer);
  const int tableHeight = grid.RowCount() * layout.RowHeight;
  if (startY > 0 && y + tableHeight > bottom && TopY(0, page.Printer) + tableHeight <= bottom) {
    page.Printer.newPage();
    y = TopY(0, page.Printer);
  }
  y = PrintGridHead(canvas, grid, layout, title, left, y, titleColor);
  TColor fontColor = titleColor;
  for (int row = 1; row < grid.RowCount(); ++row) {
    PrintGridRow(canvas, grid, layout, row, left, y, fontColor);
    y += layout.RowHeight;
    // A new page only when a row is left for it, so no page holds a header alone.
    if (y + layout.RowHeight > bottom && row + 1 < grid.RowCount()) {
      page.Printer.newPage();
      y = PrintGridHead(canvas, grid, layout, title, left, TopY(0, page.Printer), titleColor);
    }
  }
  return y;
}

namespace {

struct DBPrintColumn {
  int Field = 0;
  int Width = 0;
  bool IsString = false;
};

QString DBCellText(const MemTableModel& model, int record, int field, bool floatsAsTimes, int decimals) {
  const MemTable& table = *model.Table();
  const MemField& def = table.FieldDef(field);
  const QVariant& value = table.Value(table.RowOfRecord(record + 1), field);
  if (def.type != MemFieldType::kFloat) return model.data(model.index(record, field)).toString();
  const double number = value.toDouble();
  if (number == 0) return {};
  const bool asTime = def.name == u"ElapsedTime" || def.name == u"TOD" ||
                      (floatsAsTimes && !def.name.contains(QStringLiteral("Speed")));
  if (asTime) return FormatSeconds(number, true, decimals);
  return QString::number(number, 'f', 3).replace(u'.', DecimalSeparator());
}

int PrintDBHead(QPainter& canvas, const MemTableModel& model, const QList<DBPrintColumn>& columns,
                const QString& title, int x, int y, int rowHeight, int inset) {
  y = WriteTitle(canvas, title, x, y, kBlack);
  for (const DBPrintColumn& column : columns) {
    const QRect box(x, y, column.Width, rowHeight);
    DrawBox(canvas, box, kYellowColor, ReadableFontColor(kYellowColor, kBlack), kHeaderPen);
    canvas.setPen(Qt::black);
    const QString label = model.headerData(column.Field, Qt::Horizontal).toString();
    if (column.IsString) {
      canvas.drawText(box.adjusted(inset, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, label);
    } else {
      canvas.drawText(box.adjusted(0, 0, -inset, 0), Qt::AlignRight | Qt::AlignVCenter, label);
    }
    x += column.Width;
  }
  return y + rowHeight;
}

}  // namespace

void PrintDBGrid(PrintPage page, const QTableView& grid, const QString& title, int startY, int fontSize,
                 bool floatsAsTimes, int decimals) {
  const MemTableModel* model = TableModelOf(grid);
  if (!model) return;
  QPainter& canvas = page.Canvas;
  QFont font = PrinterFont(grid.font(), fontSize);
  double size = PointSize(font);
  const int dpiX = page.Printer.logicalDpiX();
  int c = int(size * dpiX) / 100;
  const int xWidth = std::max(QFontMetrics(grid.font()).horizontalAdvance(u'X'), 1);
  QList<DBPrintColumn> columns;
  int totalWidth = 0;
  for (int field = 0; field < model->columnCount(); ++field) {
    if (grid.columnWidth(field) < 1) continue;
    const int displayWidth = grid.columnWidth(field) / xWidth;
    columns.append({field, displayWidth, model->Table()->FieldDef(field).type == MemFieldType::kString});
    totalWidth += (displayWidth + 1) * c;
  }
  if (page.Printer.width() < totalWidth) {
    size = std::max(1.0, std::trunc(page.Printer.width() * size / totalWidth));
    c = int(size * dpiX) / 100;
  }
  for (DBPrintColumn& column : columns) column.Width = (column.Width + 1) * c;
  font.setPointSizeF(size);
  canvas.setFont(font);
  const int rowHeight = int(size * page.Printer.logicalDpiY()) / 50;
  const int left = LeftX(page.Printer);
  const int bottom = PageBottom(page.Printer);
  int y = PrintDBHead(canvas, *model, columns, title, left, TopY(startY, page.Printer), rowHeight, c);
  try {
    const int records = model->rowCount();
    for (int record = 0; record < records; ++record) {
      int x = left;
      for (const DBPrintColumn& column : columns) {
        const QRect box(x, y, column.Width, rowHeight);
        DrawBox(canvas, box, kWhite, kBlack, kHeaderPen);
        canvas.setPen(Qt::black);
        const QString text = DBCellText(*model, record, column.Field, floatsAsTimes, decimals);
        if (!column.IsString) {
          canvas.drawText(box.adjusted(0, 0, -c, 0), Qt::AlignRight | Qt::AlignVCenter, text);
        } else if (text.size() == 1) {
          canvas.drawText(box, Qt::AlignCenter, text);
        } else {
          canvas.drawText(box.adjusted(c, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        }
        x += column.Width;
      }
      y += rowHeight;
      if (y + rowHeight > bottom && record + 1 < records) {
        page.Printer.newPage();
        y = PrintDBHead(canvas, *model, columns, title, left, TopY(0, page.Printer), rowHeight, c);
      }
    }
  } catch (const std::exception&) {
    AppDialogs().ShowMessage(MessageKind::Error, QString(), QStringLiteral("Error Printing!"));
  }
}

void SetPrintMargins() {
  const std::pair<const char*, double*> margins[] = {{"Top Margin (inches)", &TopMargin},
                                                     {"Left Margin (inches)", &LeftMargin},
                                                     {"Bottom Margin (inches)", &BottomMargin},
                                                     {"Right Margin (inches)", &RightMargin}};
  for (const auto& [prompt, margin] : margins) {
    const QString answer =
        InputBox(QStringLiteral("Set Print Margins"), QString::fromLatin1(prompt), FloatToStrLocale(*margin));
    const std::optional<double> value = TryStrToFloatLocale(answer.trimmed());
    if (!value) return;
    *margin = *value;
  }
}

QString PrintedAtText() {
  return QStringLiteral(" (Printed at:") +
         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + u')';
}

}  // namespace tarvik
