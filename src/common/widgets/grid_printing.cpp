/*
 * Prints reports on any paged device, printer or PDF. PrintReport sets the frame: it names the
 * document, starts the painter, writes the header line, lets the caller's function print its
 * tables from the y below it, and writes the footer. The tables come from two printers that live
 * for one call: DBGridPrinter shrinks its font to the page, StringGridPrinter also splits wide
 * tables into bands of columns. Both keep a current y, move it down row by row and repeat the
 * column heads on a new page. The margins are shared values in inches, turned into device pixels
 * when a position is needed.
 */
#include "common/widgets/grid_printing.h"

#include <QDateTime>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLocale>
#include <QPdfWriter>
#include <QPrinter>
#include <cmath>
#include <exception>

#include "common/application_title.h"
#include "common/fixed_format.h"
#include "common/print_margins.h"
#include "common/time_format.h"
#include "common/widgets/grid_csv.h"
#include "common/widgets/string_grid.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/number_conversion.h"

namespace tarvik {
namespace {

constexpr int kBorderPen = 5;
const QString kPrintNotice = QStringLiteral("Timing and scoring report");

int Pixels(double inches, const QPagedPaintDevice& printer) { return MarginPixelsX(inches, printer); }

// The y that rows must not pass: the device's height less the bottom margin.
int BottomLimit(const QPagedPaintDevice& printer) {
  return printer.height() - MarginPixelsY(BottomMargin, printer);
}

// The header and footer line's text and canvas.
const QString& ReportLineText() {
  static const QString text = QString::fromUtf8(kApplicationTitle) + QStringLiteral(" - ") + kPrintNotice;
  return text;
}

// The size asked for, else the grid font's in points, so that a font sized in pixels keeps its size
// on paper (10 points when the font has no size at all).
int FontSizeOf(const QFont& font, int fontSize) {
  if (fontSize > 0) return fontSize;
  // Qt gives -1 here for a font sized in pixels, which is why the size is then taken from
  // QFontInfo.
  if (font.pointSize() > 0) return font.pointSize();
  const int shown = int(std::lround(QFontInfo(font).pointSizeF()));
  return shown > 0 ? shown : 10;
}

// The font is a copy, so the caller's keeps its size. Qt refuses point sizes of 0 or less, hence
// the floor of 1.
void SetFontSize(QPainter& painter, QFont font, int size) {
  font.setPointSize(std::max(size, 1));
  painter.setFont(font);
}

// A width of 0 would give Qt's cosmetic pen, so a scaled width that rounds to 0 is raised to 1.
void SetPen(QPainter& painter, TColor colour, int width) {
  painter.setPen(QPen(ColorToQColor(colour), std::max(width, 1)));
}

// White brush, black pen, the painter's font at size 10.
void ResetReportCanvas(QPainter& painter) {
  painter.setBrush(Qt::white);
  SetPen(painter, kBlack, 1);
  QFont font = painter.font();
  font.setPointSize(10);
  painter.setFont(font);
}

// The title on white at (x, y); returns the y below it.
int WriteTitle(QPainter& painter, int x, int y, const QString& title) {
  // Measuring against the painter's device gives sizes in its pixels, not the screen's. The text
  // is drawn in the painter's current font, so callers set that first.
  const QFontMetrics metrics(painter.font(), painter.device());
  painter.fillRect(QRect(x, y, metrics.horizontalAdvance(title), metrics.height()), Qt::white);
  SetPen(painter, kBlack, 1);
  // drawText takes the baseline, which lies the font's ascent below the top of the line.
  painter.drawText(QPoint(x, y + metrics.ascent()), title);
  return y + metrics.height();
}

void DrawBox(QPainter& painter, const QRect& cell, TColor fill, TColor border, int penWidth) {
  painter.fillRect(cell, ColorToQColor(fill));
  SetPen(painter, border, penWidth);
  // Without this the rectangle would be filled with the current brush and cover the fill just
  // painted.
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(cell);
}

void DrawCellText(QPainter& painter, const QRect& cell, const QString& text, Qt::Alignment align, int inset,
                  TColor colour) {
  // The inset comes off both sides, so one rectangle serves left and right alignment; centred text
  // is passed with an inset of 0.
  SetPen(painter, colour, 1);
  painter.drawText(cell.adjusted(inset, 0, -inset, 0), int(align | Qt::AlignVCenter | Qt::TextSingleLine),
                   text);
}

// --- data grid ---

struct PrintedField {
  DBGridColumn Column;
  int DisplayWidth;  // characters
};

// The fallback for grids that give no ShownText. A float that is 0 or null prints as an empty
// cell. "ElapsedTime" and "TOD" print as times in any case; other floats do so when FloatsAsTimes
// is set and the field's name lacks "Speed", else with 3 decimals. The tests use the field's name,
// not its label.
QString DBGridCellText(const MemTable& table, int row, int field, const DBGridPrint& grid) {
  const MemField& def = table.FieldDef(field);
  const QVariant& value = table.Value(row, field);
  if (def.type != MemFieldType::kFloat) return value.toString();
  const double number = value.toDouble();
  if (number == 0) return {};
  if (def.name == QLatin1String("ElapsedTime") || def.name == QLatin1String("TOD") ||
      (grid.FloatsAsTimes && !def.name.contains(QLatin1String("Speed"))))
    return FormatSeconds(number, true, grid.Decimals);
  return FormatDecimals(number, 3);
}

// Prints a table's records as boxed rows. The constructor settles the columns, font size and row
// height, and Print then only moves down the page. It keeps a reference to the DBGridPrint, which
// must outlive it.
class DBGridPrinter {
 public:
  DBGridPrinter(QPainter& painter, QPagedPaintDevice& printer, const DBGridPrint& grid)
      : painter_(painter), printer_(printer), grid_(grid), size_(FontSizeOf(grid.Font, grid.FontSize)) {
    // Screen widths become character counts by the width of an "X" in the grid's font: a column of
    // 80 pixels with an "X" of 8 holds 10 characters.
    const int xWidth = std::max(QFontMetrics(grid.Font).horizontalAdvance(QLatin1Char('X')), 1);
    for (const DBGridColumn& column : grid.Columns)
      if (column.ScreenWidth >= 1) fields_.append({column, column.ScreenWidth / xWidth});
    int total = 0;
    for (const PrintedField& field : fields_) total += (field.DisplayWidth + 1) * CharWidth();
    // Shrinks by the ratio of page to table: size 10, a page of 4800 and a table of 9600 give 5.
    // Multiplying first keeps the integer division from dropping to 0 too early.
    if (total > 0 && printer.width() < total) size_ = std::max(printer.width() * size_ / total, 1);
    // Comes after the shrinking, since it follows the final size: size 10 at 600 dpi gives rows of
    // 120.
    row_height_ = size_ * printer.logicalDpiY() / 50;
  }

  void Print(const QString& title, int startY) {
    title_ = title;
    x_ = Pixels(LeftMargin, printer_);
    // A startY of 0 stands for the top margin.
    y_ = startY != 0 ? startY : MarginPixelsY(TopMargin, printer_);
    painter_.setBrush(Qt::white);
    SetFontSize(painter_, grid_.Font, size_);
    PageHead();
    try {
      const MemTable& table = *grid_.Table;
      // A new page only when a record is left for it, so no page holds a header alone.
      for (int recNo = 1; recNo <= table.RecordCount(); ++recNo) {
        PrintRecord(table, recNo);
        // Asks whether another row of the same height would still fit below the one just printed.
        if (y_ + row_height_ > BottomLimit(printer_) && recNo < table.RecordCount()) NewPage();
      }
    } catch (const std::exception&) {
      // An exception ends the table here; the rows drawn before it stay on the page.
      ShowError(QStringLiteral("Error Printing!"));
    }
  }

 private:
  // Size 10 at 600 dpi gives 60 per character. A cell gets one character more than its display
  // width, so 10 characters take 660.
  int CharWidth() const { return size_ * printer_.logicalDpiX() / 100; }
  int CellWidth(const PrintedField& field) const { return (field.DisplayWidth + 1) * CharWidth(); }

  void PageHead() {
    y_ = WriteTitle(painter_, x_, y_, title_);
    const TColor yellow = RGBToColor(255, 255, 0);
    int x = x_;
    for (const PrintedField& field : fields_) {
      const QRect cell(x, y_, CellWidth(field), row_height_);
      DrawBox(painter_, cell, yellow, ReadableFontColor(yellow, kBlack), kBorderPen);
      // Labels are aligned by field type as the values below them are: strings left, the rest
      // right.
      const bool text = grid_.Table->FieldDef(field.Column.Field).type == MemFieldType::kString;
      DrawCellText(painter_, cell, DBGridColumnLabel(*grid_.Table, field.Column),
                   text ? Qt::AlignLeft : Qt::AlignRight, CharWidth(), kBlack);
      x += cell.width();
    }
    y_ += row_height_;
  }

  void PrintRecord(const MemTable& table, int recNo) {
    const int row = table.RowOfRecord(recNo);
    int x = x_;
    for (const PrintedField& field : fields_) {
      const QRect cell(x, y_, CellWidth(field), row_height_);
      DrawBox(painter_, cell, kWhite, kBlack, kBorderPen);
      // ShownText takes the record number, the fallback the table row, so the two must not be
      // swapped.
      const QString text = grid_.ShownText ? grid_.ShownText(recNo, field.Column.Field)
                                           : DBGridCellText(table, row, field.Column.Field, grid_);
      const bool isText = table.FieldDef(field.Column.Field).type == MemFieldType::kString;
      // A string of a single character is centred and gets no inset.
      const Qt::Alignment align = !isText            ? Qt::AlignRight
                                  : text.size() == 1 ? Qt::AlignHCenter
                                                     : Qt::AlignLeft;
      DrawCellText(painter_, cell, text, align, align == Qt::AlignHCenter ? 0 : CharWidth(), kBlack);
      x += cell.width();
    }
    y_ += row_height_;
  }

  void NewPage() {
    printer_.newPage();
    // y_ has to go back to the top before PageHead, which draws at y_ and moves it on.
    y_ = MarginPixelsY(TopMargin, printer_);
    PageHead();
  }

  QPainter& painter_;
  QPagedPaintDevice& printer_;
  const DBGridPrint& grid_;
  QList<PrintedField> fields_;
  int size_;
  int row_height_ = 0;
  int x_ = 0;
  int y_ = 0;
  QString title_;
};

// --- string grid ---

// The least size a table's font shrinks to so that the table fits the page's width; a table still too
// wide goes on in bands of columns, one after the other.
constexpr int kLeastReadableSize = 7;

// Prints a string grid as the screen shows it, scaled to the paper. The constructor measures the
// columns, shrinks the font if it may and splits the columns into bands, so that Print only has to
// draw band after band. It refers to the caller's StringGridPrint, which must outlive it.
class StringGridPrinter {
 public:
  StringGridPrinter(QPainter& painter, QPagedPaintDevice& printer, const StringGridPrint& grid)
      : painter_(painter),
        printer_(printer),
        grid_(grid),
        printable_(printer.width() - Pixels(LeftMargin + RightMargin, printer)) {
    SetSize(FontSizeOf(grid.Font, grid.FontSize));
    // A size of the user's is kept; the grid's own shrinks to fit, but no smaller than readable.
    if (grid.FontSize <= 0) {
      // A grid font already below the least size is not enlarged: 6 points stay 6, while 10 points
      // go down step by step to 7 at the least. Each step measures the columns anew, because text
      // widths do not shrink evenly with the size.
      const int least = std::min(size_, kLeastReadableSize);
      while (size_ > least && TableWidth(ShownColumns()) > printable_) SetSize(size_ - 1);
    }
    // Needs the final column widths, so it comes after the last SetSize.
    SplitIntoBands();
  }

  int Print(const QString& title, int startY) {
    title_ = title;
    x_ = Pixels(LeftMargin, printer_);
    y_ = startY != 0 ? startY : Top();
    for (const QList<int>& band : bands_) PrintBand(band);
    return y_;
  }

  // The x right of the widest band of the table.
  int Right() const {
    // x_ is set by Print, so the result is on the page only after Print has run.
    int right = x_;
    for (const QList<int>& band : bands_) right = std::max(right, x_ + TableWidth(band));
    return right;
  }

 private:
  int Top() const { return MarginPixelsY(TopMargin, printer_); }
  // A column without a width entry counts as 0 and is not printed.
  int ColWidth(int col) const { return grid_.ColWidths.value(col, 0); }
  // Two screen pixels, scaled to the paper.
  int Inset() const { return int(std::lround(2 * scale_)); }
  QList<int> ShownColumns() const {
    QList<int> shown;
    for (int col = 0; col < grid_.Cells->ColCount(); ++col)
      if (ColWidth(col) > 0) shown.append(col);
    return shown;
  }
  int TableWidth(const QList<int>& columns) const {
    int width = 0;
    for (const int col : columns) width += paper_widths_.value(col);
    return width;
  }

  // The font at `size` points: the scale from the screen to the paper, each column as wide as the
  // screen shows it scaled to the paper and never narrower than its widest text, and the row height.
  void SetSize(int size) {
    size_ = size;
    paper_font_ = grid_.Font;
    paper_font_.setPointSize(size_);
    // Eighty digits rather than one keep the rounding to whole pixels from weighing on the scale.
    const QString sample = QStringLiteral("1234567890").repeated(8);
    const QFontMetrics screen(grid_.Font);
    const QFontMetrics paper(paper_font_, &printer_);
    // If the sample is 560 wide on the screen and 4800 on paper, the scale is about 8.57, and a
    // column of 70 pixels becomes 600.
    scale_ = double(paper.horizontalAdvance(sample)) / std::max(screen.horizontalAdvance(sample), 1);
    paper_widths_ = QList<int>(grid_.Cells->ColCount(), 0);
    for (const int col : ShownColumns()) {
      int widest = 0;
      for (int row = 0; row < grid_.Cells->RowCount(); ++row)
        widest = std::max(widest, paper.horizontalAdvance(grid_.Cells->Cell(col, row)));
      // The text's need includes an inset on both sides: at that scale the inset is 17, so a text
      // 580 wide asks for 615 and wins over the scaled 600.
      paper_widths_[col] = std::max(int(std::lround(ColWidth(col) * scale_)), widest + 2 * Inset() + 1);
    }
    // The paper font's height is the floor, so rounding the scaled height cannot cut the text.
    row_height_ = std::max(int(std::lround(screen.height() * scale_)), paper.height());
  }

  // Bands of columns that each fit the page's width, each led by the grid's fixed columns.
  void SplitIntoBands() {
    QList<int> fixed;
    QList<int> others;
    for (const int col : ShownColumns()) (col < grid_.FixedCols ? fixed : others).append(col);
    QList<int> band = fixed;
    for (const int col : others) {
      // The size test gives each band at least one column of its own, even one too wide for the
      // page; without it such a column would leave a band of fixed columns only. With 1000
      // printable, a fixed column of 200 and four others of 300, the bands hold the fixed column
      // with two others each.
      if (band.size() > fixed.size() && TableWidth(band) + paper_widths_.at(col) > printable_) {
        bands_.append(band);
        band = fixed;
      }
      band.append(col);
    }
    // The last band is still open after the loop. With no other columns it is the fixed ones
    // alone.
    bands_.append(band);
  }

  // A band starts on a new page when it would fit on one but not in what is left of this one, or when
  // not even its header and first rows fit here.
  void PrintBand(const QList<int>& band) {
    constexpr int kFirstRows = 3;
    const int title = grid_.TitleOnPage ? QFontMetrics(paper_font_, &printer_).height() : 0;
    // RowCount includes the header row, so no extra row is added for it.
    const int tableHeight = title + grid_.Cells->RowCount() * row_height_;
    const int start = title + std::min(grid_.Cells->RowCount(), 1 + kFirstRows) * row_height_;
    const int bottom = BottomLimit(printer_);
    // Take a page from 100 to 1100 and rows of 50 without a title. Ten rows at y 700 would end at
    // 1200 but fit on a page, so a new one starts. Forty rows fit on no page and start at 700,
    // since header and three rows end at 900; at 950 they would end at 1150, so a new page starts.
    // At the top of a page no break is made, which would leave an empty one.
    if (y_ > Top() && y_ + tableHeight > bottom && (Top() + tableHeight <= bottom || y_ + start > bottom)) {
      printer_.newPage();
      y_ = Top();
    }
    painter_.setBrush(Qt::white);
    SetFontSize(painter_, grid_.Font, size_);
    PageHead(band);
    for (int row = 1; row < grid_.Cells->RowCount(); ++row) {
      PrintRow(band, row);
      // Breaks only when another row follows, so the last page does not end up with a header
      // alone.
      if (y_ + row_height_ > bottom && row + 1 < grid_.Cells->RowCount()) {
        printer_.newPage();
        y_ = Top();
        PageHead(band);
      }
    }
  }

  // A cell the grid shows black (or without a colour) prints on white.
  TColor Fill(int col, int row) const {
    const TColor colour = grid_.CellColor ? grid_.CellColor(col, row) : kWhite;
    return colour == kBlack ? kWhite : colour;
  }

  void PageHead(const QList<int>& band) {
    // WriteTitle moves y_ below the title; the header cells must be placed after it.
    if (grid_.TitleOnPage) y_ = WriteTitle(painter_, x_, y_, title_);
    SetFontSize(painter_, grid_.Font, size_);
    int x = x_;
    for (const int col : band) {
      const QRect cell(x, y_, paper_widths_.at(col), row_height_);
      const TColor fill = Fill(col, 0);
      DrawBox(painter_, cell, fill, ReadableFontColor(fill, kBlack), kBorderPen);
      DrawCellText(painter_, cell, grid_.Cells->Cell(col, 0), Qt::AlignHCenter, 0,
                   ColorBrightness(fill) < 51 ? kWhite : kBlack);
      x += cell.width();
    }
    y_ += row_height_;
  }

  void PrintRow(const QList<int>& band, int row) {
    int x = x_;
    bool first = true;
    for (const int col : band) {
      const QRect cell(x, y_, paper_widths_.at(col), row_height_);
      const TColor fill = Fill(col, row);
      // The border is one screen pixel scaled to the paper, thinner than the header's fixed pen
      // where the scale is small.
      DrawBox(painter_, cell, fill, kBlack, int(std::lround(scale_)));
      // The colour chosen for one cell is the wish passed for the next, across rows and bands too,
      // so the order in which cells are drawn matters.
      font_colour_ = ReadableFontColor(fill, font_colour_);
      const bool driver = grid_.Cells->Cell(col, 0) == QLatin1String("Driver");
      // The first column of a band is centred even when its header is "Driver".
      const Qt::Alignment align = first ? Qt::AlignHCenter : driver ? Qt::AlignLeft : Qt::AlignRight;
      DrawCellText(painter_, cell, grid_.Cells->Cell(col, row), align,
                   align == Qt::AlignHCenter ? 0 : Inset(), font_colour_);
      x += cell.width();
      first = false;
    }
    y_ += row_height_;
  }

  QPainter& painter_;
  QPagedPaintDevice& printer_;
  const StringGridPrint& grid_;
  const int printable_;  // the page's width between the margins
  int size_ = 10;
  QFont paper_font_;
  double scale_ = 1;
  QList<int> paper_widths_;  // by column; 0 for a column not printed
  int row_height_ = 1;
  QList<QList<int>> bands_;
  int x_ = 0;
  int y_ = 0;
  // Carried from cell to cell by PrintRow; starts black.
  TColor font_colour_ = kBlack;
  QString title_;
};

// The colour a cell shows, as its own drawing paints it: the pixel at `probe` of the cell drawn alone;
// no colour at all reads as white (a black one is printed on white too).
TColor ShownCellColor(const StringGrid& grid, int col, int row, int probe) {
  // The image must reach past the probe, or pixelColor would read outside it for a very narrow
  // column.
  const int width = std::max(grid.ColWidth(col), probe + 1);
  const int height = std::max(grid.RowHeight(row), probe + 1);
  QImage image(width, height, QImage::Format_ARGB32);
  // A transparent ground lets the alpha test below tell a cell that painted nothing from one
  // painted black.
  image.fill(Qt::transparent);
  {
    // The inner block ends the painter before the image is read.
    QPainter painter(&image);
    grid.PaintCell(col, row, QRect(0, 0, width, height), row < grid.FixedRows() ? kGridFixed : 0, painter);
  }
  const QColor color = image.pixelColor(probe, probe);
  return color.alpha() == 0 ? kWhite : QColorToColor(color);
}

}  // namespace

// Built on the first call and shared from then on, so a printer or page setting chosen for one
// report holds for the next.
QPrinter& ProgramPrinter() {
  static QPrinter printer(QPrinter::HighResolution);
  return printer;
}

// Widths and font are copied, but the cells are pointed to and the colour function refers to the
// grid, so the grid must live until printing is done.
StringGridPrint StringGridPrintOf(const StringGrid& grid) {
  StringGridPrint print;
  print.Cells = &grid.Cells();
  print.ColWidths = GridColumnWidths(grid);
  print.Font = grid.font();
  print.FixedCols = grid.FixedCols();
  print.CellColor = [&grid](int col, int row) { return ShownCellColor(grid, col, row, row == 0 ? 1 : 2); };
  return print;
}

void SetPrintMargins() {
  const std::pair<const char*, double*> margins[] = {{"Top Margin (inches)", &TopMargin},
                                                     {"Left Margin (inches)", &LeftMargin},
                                                     {"Bottom Margin (inches)", &BottomMargin},
                                                     {"Right Margin (inches)", &RightMargin}};
  // Cancel ends the command; the margins answered before it keep their new values.
  for (const auto& [prompt, margin] : margins) {
    // Each prompt shows the margin's present value, and an accepted answer is stored at once,
    // before the next question.
    const std::optional<QString> answer = AppDialogs().InputQuery(
        QStringLiteral("Set Print Margins"), QString::fromLatin1(prompt), FloatToStrLocale(*margin));
    if (!answer) return;
    const std::optional<double> value = TryStrToFloatLocale(answer->trimmed());
    if (!value) {
      // Cuts the unit from the prompt: "Left Margin (inches)" becomes "Left Margin".
      const QString name = QString::fromLatin1(prompt).section(QStringLiteral(" ("), 0, 0);
      ShowError(QStringLiteral("\"") + *answer + QStringLiteral("\" is not a number of inches: the ") + name +
                QStringLiteral(" and the margins after it keep their values."));
      return;
    }
    *margin = *value;
  }
}

// A column without a label of its own goes by its field's name; printing, clipboard and CSV share
// this rule.
QString DBGridColumnLabel(const MemTable& table, const DBGridColumn& column) {
  return column.Label.isEmpty() ? table.FieldDef(column.Field).name : column.Label;
}

int PrinterPixelsPerInchX(const QPagedPaintDevice& printer) { return printer.logicalDpiX(); }

// Rounds to the nearest pixel: 0.5 inches at 600 dpi are 300.
int MarginPixelsX(double inches, const QPagedPaintDevice& printer) {
  return int(std::lround(inches * printer.logicalDpiX()));
}

int MarginPixelsY(double inches, const QPagedPaintDevice& printer) {
  return int(std::lround(inches * printer.logicalDpiY()));
}

int PrinterOffsetX(const QPagedPaintDevice& printer) {
  return printer.pageLayout().paintRectPixels(printer.logicalDpiX()).left();
}

// Tries each device type by dynamic_cast; another kind of device is left without a title. A
// QPrinter takes its document name only while it is not printing, so this comes before
// BeginPrinting.
void SetDocumentTitle(QPagedPaintDevice& device, const QString& title) {
  if (auto* printer = dynamic_cast<QPrinter*>(&device)) printer->setDocName(title);
  if (auto* writer = dynamic_cast<QPdfWriter*>(&device)) writer->setTitle(title);
}

bool BeginPrinting(QPainter& painter, QPagedPaintDevice& device) {
  const auto* printer = dynamic_cast<const QPrinter*>(&device);
  const QString file = printer ? printer->outputFileName() : QString();
  // A QPrinter that finds no printer falls back to PDF output, which has nowhere to go without a
  // file name.
  if (printer && printer->outputFormat() == QPrinter::PdfFormat && file.isEmpty()) {
    ShowError(
        QStringLiteral("Error Printing! There is no printer to print on and no file was chosen to "
                       "print to."));
    return false;
  }
  if (painter.begin(&device)) return true;
  ShowError(file.isEmpty()
                ? QStringLiteral("Error Printing!")
                : QStringLiteral("Error Printing! ") + file + QStringLiteral(" cannot be written."));
  return false;
}

// Also resets brush, pen and font size on the painter, so the height is that of the line drawn
// next.
int PrintLineHeight(QPainter& painter, QPagedPaintDevice& printer) {
  ResetReportCanvas(painter);
  return QFontMetrics(painter.font(), &printer).height();
}

int PrintHeaderLine(QPainter& painter, QPagedPaintDevice& printer, int x, int y, int* endX) {
  ResetReportCanvas(painter);
  if (endX) *endX = x + QFontMetrics(painter.font(), &printer).horizontalAdvance(ReportLineText());
  return WriteTitle(painter, x, y, ReportLineText());
}

void PrintFooterLine(QPainter& painter, QPagedPaintDevice& printer, int x) {
  const int height = PrintLineHeight(painter, printer);
  // Leaves the same space below the line as the device has above its paint area: a height of 6600,
  // an offset of 100 and a line of 170 give y 6330.
  WriteTitle(painter, x, printer.height() - PrinterOffsetY(printer) - height, ReportLineText());
}

int PrinterOffsetY(const QPagedPaintDevice& printer) {
  return printer.pageLayout().paintRectPixels(printer.logicalDpiY()).top();
}

void PrintDBGrid(QPainter& painter, QPagedPaintDevice& printer, const DBGridPrint& grid, const QString& title,
                 int startY) {
  if (grid.Table) DBGridPrinter(painter, printer, grid).Print(title, startY);
}

int PrintStringGrid(QPainter& painter, QPagedPaintDevice& printer, const StringGridPrint& grid,
                    const QString& title, int startY, int* rightX) {
  // Without cells nothing is drawn, and rightX keeps its value.
  if (!grid.Cells) return startY;
  StringGridPrinter table(painter, printer, grid);
  const int y = table.Print(title, startY);
  if (rightX) *rightX = table.Right();
  return y;
}

// An empty caption adds no leading space. "Results" gives "Results ", then event and track joined
// by "-", then the time of the call.
QString PrintTitle(const QString& caption) {
  return (caption.isEmpty() ? caption : caption + QLatin1Char(' ')) + LiveSessionInfo.EventName +
         QLatin1Char('-') + LiveSessionInfo.TrackName + QStringLiteral(" (Printed at:") +
         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QLatin1Char(')');
}

void PrintReport(QPagedPaintDevice& printer, const QString& caption,
                 const std::function<void(QPainter&, const QString& title, int y)>& printTable) {
  const QString title = PrintTitle(caption);
  SetDocumentTitle(printer, title);
  QPainter painter;
  // When the device cannot be opened the user has already been told, and printTable is not called.
  if (!BeginPrinting(painter, printer)) return;
  const int x = Pixels(LeftMargin, printer);
  const int y = PrintHeaderLine(painter, printer, x, MarginPixelsY(TopMargin, printer));
  printTable(painter, title, y);
  PrintFooterLine(painter, printer, x);
  // Ends the document after the footer, so the device is free again when the caller gets it back.
  painter.end();
}

}  // namespace tarvik
