/*
 * Builds the scoreboard window from one or two results grids, a session panel and a context menu,
 * and keeps its columns and look in the settings. In auto display mode the column titles come from
 * a fields file or from the kind of session, and the panel is shown; otherwise saved columns are
 * used and the grid has the window to itself. SetupColumns makes that choice and sets
 * seriesRoadQualifying_, which turns the panel from a column beside one grid into a banner above
 * two. The panel has to be laid out before the grids, since the banner's height decides where they
 * start. The header row of the first grid is where the current titles are held, and saving reads
 * them back from there.
 */
#include "scoreboard/f7_form.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>

#include "common/bounded_reads.h"
#include "common/colours.h"
#include "common/install_location.h"
#include "common/widgets/docking.h"
#include "common/widgets/menu_command.h"
#include "common/widgets/string_grid.h"
#include "model/model_globals.h"
#include "platform/ini_file.h"
#include "scoreboard/scoreboard_columns.h"
#include "scoreboard/scoreboard_fields.h"
#include "scoreboard/scoreboard_placement.h"
#include "scoreboard/scoreboard_table.h"

namespace tarvik {
namespace {

// LayoutGrids moves the grid right by this same width, so the panel column and the grid meet
// without a gap or an overlap.
constexpr int kPanelWidth = 158;

QLabel* NewLabel(QWidget* parent, const QString& name, const QString& text = {}) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignHCenter);
  return label;
}

StringGrid* NewGrid(QWidget* parent, const char* name) {
  auto* grid = new StringGrid(parent);
  grid->setObjectName(name);
  grid->SetDefaultDrawing(false);
  grid->SetFixedRows(1);
  grid->SetColCount(5);
  grid->SetRowCount(2);
  grid->SetDefaultRowHeight(24);
  // Qt emits customContextMenuRequested only under this policy; BuildComponents relies on that
  // signal to open ppmMenu.
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  return grid;
}

// The caption and value labels of the session panel, top to bottom, and the gap above each caption.
struct PanelPair {
  // Pointers to members rather than to labels: the table is a constant that exists before any
  // window does, and each TF7 applies it to its own labels through this->*.
  QLabel* TF7::*caption;
  QLabel* TF7::*value;
  const char* name;
  const char* text;
  // Used by the column layout only; the banner spaces its pairs itself.
  int gap;
};
constexpr PanelPair kPanelPairs[] = {
    {&TF7::labSession, &TF7::valSession, "Session", "Session", 10},
    {&TF7::labSessionTime, &TF7::valSessionTime, "SessionTime", "Session Time", 10},
    {&TF7::labTimeToGo, &TF7::valTimeToGo, "TimeToGo", "Time To Go", 10},
    {&TF7::labGreenTime, &TF7::valGreenTime, "GreenTime", "Green Time", 10},
    {&TF7::labYellowTime, &TF7::valYellowTime, "YellowTime", "Yellow Time", 10},
    {&TF7::labYellowPeriods, &TF7::valYellowPeriods, "YellowPeriods", "Yellow Periods", 0},
    {&TF7::labTimeOfDay, &TF7::valTimeOfDay, "TimeOfDay", "Time Of Day", 10},
    {&TF7::labTotalLaps, &TF7::valTotalLaps, "TotalLaps", "Total Laps", 10},
};

int TextHeight(const QFont& font) { return QFontMetrics(font).height(); }

}  // namespace

// The order of the three calls matters. SetupColumns reads mnuAutoDisplayMode and fills the grids,
// so the menu and the components must exist by then.
TF7::TF7(QWidget* owner) : TDockableForm(owner, "F7", "F7 - Scoreboard"), owner_(owner) {
  // Tag is read when the function is called, not now, so a tag given after construction still
  // counts. A negative tag yields the name "F7", a tag of 2 the name "2".
  CreateTable = [this] {
    return std::make_unique<ScoreboardTable>(Tag < 0 ? QStringLiteral("F7") : QString::number(Tag));
  };
  resize(920, 722);
  BuildComponents();
  BuildMenu();
  SetupColumns();
}

TF7::~TF7() = default;

QString TF7::LatestCar() const { return results_table_ ? results_table_->LatestCar() : QString(); }

void TF7::BuildComponents() {
  setAutoFillBackground(true);
  // The scoreboard is black on white whatever the program's style: it is read from a distance.
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::Base, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  white.setColor(QPalette::Text, Qt::black);
  setPalette(white);
  sgdResults = NewGrid(this, "sgdResults");
  sgdResults2 = NewGrid(this, "sgdResults2");
  sgdResults2->hide();
  // Both grids share the same handlers; each lambda carries its own grid along so that the handler
  // knows which of the two was drawn or clicked.
  for (StringGrid* grid : {sgdResults, sgdResults2}) {
    grid->SetOnDrawCell([this, grid](int col, int row, const QRect& rect, GridDrawState, QPainter& painter) {
      sgdResultsDrawCell(*grid, col, row, rect, painter);
    });
    // ppmMenu does not exist yet at this point. The lambda looks it up when the click comes, after
    // BuildMenu has run. The point is in viewport coordinates, hence the mapping from the viewport
    // and not from the grid.
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint& at) { ppmMenu->popup(grid->viewport()->mapToGlobal(at)); });
    connect(grid, &StringGrid::CellMouseUp, this,
            [this, grid](int col, int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
              sgdResultsMouseUp(*grid, col, row, button, modifiers);
            });
    connect(grid, &StringGrid::CellDoubleClicked, this,
            [this, grid](int col, int row) { sgdResultsDblClick(*grid, col, row); });
    connect(grid, &StringGrid::ColumnMoved, this, &TF7::sgdResultsColumnMoved);
  }
  BuildSessionPanel();
  cbxFieldList = new QComboBox(this);
  cbxFieldList->setObjectName("cbxFieldList");
  cbxFieldList->setMaxVisibleItems(50);
  cbxFieldList->hide();
  cbxFieldList->installEventFilter(this);
  // activated fires only when the user picks an entry, so filling the list or setting its index in
  // code does not end the editing.
  connect(cbxFieldList, QOverload<int>::of(&QComboBox::activated), this, [this](int) { LeaveFieldList(); });
  LoadLogos();
}

void TF7::BuildSessionPanel() {
  pnlSessionInfo = new QFrame(this);
  pnlSessionInfo->setObjectName("pnlSessionInfo");
  // A child frame does not paint its own background by default; without this the white palette set
  // below would have no effect.
  pnlSessionInfo->setAutoFillBackground(true);
  QPalette white = pnlSessionInfo->palette();
  white.setColor(QPalette::Window, Qt::white);
  pnlSessionInfo->setPalette(white);
  QFont panelFont = pnlSessionInfo->font();
  panelFont.setPixelSize(17);
  pnlSessionInfo->setFont(panelFont);
  imgLogo1 = NewLabel(pnlSessionInfo, "imgLogo1");
  imgFlag = NewLabel(pnlSessionInfo, "imgFlag");
  imgLogo2 = NewLabel(pnlSessionInfo, "imgLogo2");
  for (QWidget* watched : {static_cast<QWidget*>(pnlSessionInfo), static_cast<QWidget*>(imgLogo1),
                           static_cast<QWidget*>(imgLogo2)})
    watched->installEventFilter(this);
  // Fills the label members from the table. The name TimeToGo, for example, gives labTimeToGo with
  // the text "Time To Go" and an empty valTimeToGo.
  for (const PanelPair& pair : kPanelPairs) {
    this->*pair.caption = NewLabel(pnlSessionInfo, QStringLiteral("lab") + pair.name, pair.text);
    this->*pair.value = NewLabel(pnlSessionInfo, QStringLiteral("val") + pair.name);
  }
  pnlSessionInfo->hide();
}

// A null handler adds the item without connecting it. BuildMenu uses that where the call needs an
// argument, as in FormShow(true), or a condition, as for Close, and connects a lambda itself.
QAction* TF7::AddCommand(const char* name, const QString& caption, void (TF7::*handler)(),
                         const QKeySequence& shortcut) {
  QAction* item = AddMenuCommand(this, ppmMenu, name, caption, shortcut);
  if (handler) connect(item, &QAction::triggered, this, handler);
  return item;
}

QAction* TF7::AddOption(const char* name, const QString& caption, bool checked) {
  QAction* item = AddCheckItem(name, caption);
  item->setChecked(checked);
  ppmMenu->addAction(item);
  // triggered is emitted when the user chooses the item but not by setChecked, so setting the
  // check mark from code does not run toggleMenuItem.
  connect(item, &QAction::triggered, this, &TF7::toggleMenuItem);
  return item;
}

void TF7::BuildMenu() {
  ppmMenu = new QMenu(this);
  ppmMenu->setObjectName("ppmMenu");
  mnuRefresh = AddCommand("mnuRefresh", "Refresh", nullptr, Qt::Key_F5);
  connect(mnuRefresh, &QAction::triggered, this, [this] { FormShow(true); });
  mnuAddToLaptimeChart = AddCommand("mnuAddToLaptimeChart", "Add To Laptime Chart", nullptr);
  mnuAddToLaptimeChart->setVisible(false);
  mnuEditColumn = AddCommand("mnuEditColumn", "Edit Column", &TF7::EditColumn);
  mnuAddColumn = AddCommand("mnuAddColumn", "Insert Column", &TF7::InsertColumn);
  mnuDeleteColumn = AddCommand("mnuDeleteColumn", "Delete Column", &TF7::DeleteColumn);
  ppmMenu->addSeparator();
  mnuFullScreen = AddCommand("mnuFullScreen", "Full Screen", &TF7::mnuFullScreenClick);
  mnuSetFont = AddCommand("mnuSetFont", "Results Font", &TF7::mnuSetFontClick);
  mnuSessionFont = AddCommand("mnuSessionFont", "Session Font", &TF7::setSessionFont);
  mnuTopRow = AddCommand("mnuTopRow", "TopRow", &TF7::mnuTopRowClick);
  mnuApplyToAll = AddCommand("mnuApplyToAll", "Apply To All", &TF7::mnuApplyToAllClick);
  mnuBackgroundColor = AddCommand("mnuBackgroundColor", "Background Color", &TF7::mnuBackgroundColorClick);
  ppmMenu->addSeparator();
  mnuPrint = AddCommand("mnuPrint", "Print", &TF7::mnuPrintClick, QKeySequence("Ctrl+P"));
  mnuSaveCSV = AddCommand("mnuSaveCSV", "Save CSV", &TF7::mnuSaveCSVClick, QKeySequence("Ctrl+S"));
  mnuSaveFields = AddCommand("mnuSaveFields", "Save Fields", nullptr);
  connect(mnuSaveFields, &QAction::triggered, this, [this] { SaveFields(true); });
  mnuLoadFields = AddCommand("mnuLoadFields", "Load Fields", &TF7::LoadFields);
  mnuCopyFieldsfromSessionResults =
      AddCommand("mnuCopyFieldsfromSessionResults", "Copy Fields from Session Results",
                 &TF7::CopyFieldsfromSessionResults);
  mnuCopyToClipboard =
      AddCommand("mnuCopyToClipboard", "Copy To Clipboard", &TF7::CopyToClipboard, QKeySequence("Ctrl+C"));
  mnuClose = AddCommand("mnuClose", "Close", nullptr);
  connect(mnuClose, &QAction::triggered, this, [this] {
    // While docked the command does nothing; only a floating scoreboard can be closed from here.
    if (!Docked()) close();
  });
  ppmMenu->addSeparator();
  mnuAutoDisplayMode = AddOption("mnuAutoDisplayMode", "Auto Display Mode", true);
  mnuAutosize = AddOption("mnuAutosize", "Autosize", false);
  mnuShowAll = AddOption("mnuShowAll", "Show All Cars", true);
  mnuShadeRows = AddOption("mnuShadeRows", "Shade Rows", true);
  mnuGridBorders = AddOption("mnuGridBorders", "Grid borders", false);
  mnuHideBorders = AddOption("mnuHideBorders", "Hide Borders", false);
  mnuShowSpeed = AddOption("mnuShowSpeed", "ShowAsSpeed", false);
  // Not made with AddOption, which would connect the item to toggleMenuItem as well; this one has
  // to go through UpdateMenuItem alone.
  mnuExcludeOtherClasses = AddCheckItem("mnuExcludeOtherClasses", "Exclude Other Classes");
  ppmMenu->addAction(mnuExcludeOtherClasses);
  connect(mnuExcludeOtherClasses, &QAction::triggered, this,
          [this] { UpdateMenuItem(mnuExcludeOtherClasses); });
  auto* classes = new QMenu("Classes", this);
  mnuClasses = classes->menuAction();
  mnuClasses->setObjectName("mnuClasses");
  mnuAllClasses = classes->addAction("All");
  mnuAllClasses->setObjectName("mnuAllClasses");
  mnuAllClasses->setCheckable(true);
  connect(mnuAllClasses, &QAction::triggered, this, [this] { UpdateMenuItem(mnuAllClasses); });
  ppmMenu->addMenu(classes);
  mnuResetColumnWidths = AddCommand("mnuResetColumnWidths", "Reset Column Widths", &TF7::ResetColumns);
  connect(ppmMenu, &QMenu::aboutToShow, this, &TF7::ppmMenuPopup);
}

// --- layout ---------------------------------------------------------------------------------------

QRect TF7::ClientArea() const { return rect().adjusted(10, 10, -10, -10); }

// Places the grids for one of three layouts: the whole area without the panel, two halves under
// the banner, or one grid to the right of the panel column. At the initial 920 by 722 the area is
// 900 by 702 from (10, 10), so the last case puts the grid at x 168 with a width of 742.
void TF7::LayoutGrids() {
  const QRect area = ClientArea();
  if (!mnuAutoDisplayMode->isChecked()) {
    sgdResults->setGeometry(area);
    return;
  }
  if (seriesRoadQualifying_) {
    const int top = area.top() + pnlSessionInfo->height();
    const int half = area.width() / 2;
    // QRect::bottom() is the last pixel inside, hence the + 1. With the area ending at 711 and a
    // banner 100 high, top is 110 and the height 711 + 1 - 110 = 602. For an odd width the second
    // grid takes the extra pixel.
    sgdResults->setGeometry(area.left(), top, half, area.bottom() + 1 - top);
    sgdResults2->setGeometry(area.left() + half, top, area.width() - half, area.bottom() + 1 - top);
    return;
  }
  sgdResults->setGeometry(area.left() + kPanelWidth, area.top(), area.width() - kPanelWidth, area.height());
}

// Every label in the table gets the panel's font afresh, so a changed session font reaches them
// all; the bold of valSession is then put on top of the new font.
void TF7::SetPanelColours() {
  for (const PanelPair& pair : kPanelPairs) {
    (this->*pair.caption)->setFont(pnlSessionInfo->font());
    (this->*pair.value)->setFont(pnlSessionInfo->font());
  }
  QFont bold = valSession->font();
  bold.setBold(true);
  valSession->setFont(bold);
  const auto colour = [](QLabel* label, Qt::GlobalColor c) {
    label->setStyleSheet(QString("color: %1").arg(QColor(c).name()));
  };
  for (QLabel* label : {labSession, labSessionTime, labTimeOfDay, labTotalLaps}) colour(label, Qt::gray);
  for (QLabel* label : {valSession, valSessionTime, labTimeToGo, valTimeToGo, valTimeOfDay, valTotalLaps}) {
    colour(label, Qt::black);
  }
  for (QLabel* label : {labGreenTime, valGreenTime}) colour(label, Qt::darkGreen);
  for (QLabel* label : {labYellowTime, valYellowTime, labYellowPeriods, valYellowPeriods})
    colour(label, Qt::darkYellow);
}

// The session panel: captions and values in one column beside the grid, or the banner across the top
// in the series' road qualifying, where the two knock-out grids need the height.
void TF7::ResetSessionInfo() {
  // Comes first because both layouts size the labels with adjustSize, which measures the text in
  // the font set at that moment.
  SetPanelColours();
  if (seriesRoadQualifying_) {
    LayoutSessionBanner(ClientArea());
  } else {
    LayoutSessionColumn(ClientArea());
  }
}

void TF7::LayoutSessionColumn(const QRect& area) {
  pnlSessionInfo->setGeometry(area.left(), area.top(), kPanelWidth, area.height());
  const int width = pnlSessionInfo->width();
  int y = 5;
  // Puts a label below the previous one and moves y past it. A logo 50 high lands at 5 and leaves
  // y at 55; a flag 20 high with a gap of 10 then lands at 65 and leaves y at 85. adjustSize
  // supplies the height, while the width is stretched to the panel's so that the text is centred
  // in it.
  const auto place = [&](QLabel* label, int gap) {
    label->adjustSize();
    label->setGeometry(0, y + gap, width, label->height());
    y += gap + label->height();
  };
  place(imgLogo1, 0);
  place(imgFlag, 10);
  for (const PanelPair& pair : kPanelPairs) {
    place(this->*pair.caption, pair.gap);
    place(this->*pair.value, 0);
  }
  imgLogo2->adjustSize();
  // Placed from the bottom edge, independent of y, so its position does not change with the number
  // or height of the pairs above.
  imgLogo2->move(5, pnlSessionInfo->height() - imgLogo2->height() - 10);
}

// Logo 1, the flag and three columns of caption-value pairs from the left, logo 2 at the right; the
// panel is as high as its tallest part.
void TF7::LayoutSessionBanner(const QRect& area) {
  const int width = area.width();
  for (QLabel* label : {imgLogo1, imgFlag, imgLogo2}) label->adjustSize();
  for (const PanelPair& pair : kPanelPairs) {
    (this->*pair.caption)->adjustSize();
    (this->*pair.value)->adjustSize();
  }
  imgLogo1->move(5, 5);
  // right() is the last pixel inside, so + 11 leaves a gap of 10: a logo 60 wide at x 5 ends at
  // pixel 64 and the flag starts at 75.
  imgFlag->move(imgLogo1->geometry().right() + 11, 5);
  imgLogo2->move(width - imgLogo2->width() - 5, 5);
  const auto pair = [](QLabel* caption, QLabel* value, int left, int top) {
    caption->move(left, top);
    value->move(left, caption->geometry().bottom() + 1);
  };
  const auto widest = [](std::initializer_list<const QLabel*> labels) {
    int most = 0;
    for (const QLabel* label : labels) most = std::max(most, label->width());
    return most;
  };
  const int first = imgFlag->geometry().right() + 11;
  pair(labSession, valSession, first, 0);
  pair(labSessionTime, valSessionTime, first, valSession->geometry().bottom() + 11);
  const int second = first + widest({valSession, labSessionTime, valSessionTime}) + 10;
  pair(labTimeOfDay, valTimeOfDay, second, 0);
  pair(labTimeToGo, valTimeToGo, second, valTimeOfDay->geometry().bottom() + 11);
  const int third = second + widest({labTimeOfDay, valTimeOfDay, valTimeToGo}) + 10;
  pair(labGreenTime, valGreenTime, third, 0);
  // With captions 20 high, valGreenTime sits at 20 and the yellow row starts at 20 + 20 + 10 = 50.
  const int yellowTop = valGreenTime->y() + labGreenTime->height() + 10;
  pair(labYellowTime, valYellowTime, third, yellowTop);
  pair(labYellowPeriods, valYellowPeriods, third + widest({labYellowTime, valYellowTime}) + 10, yellowTop);
  const int height =
      std::max({imgLogo1->height(), valSessionTime->geometry().bottom() + 1, imgLogo2->height()}) + 10;
  // Set last, as the height follows from labels already placed. If the session time ends at pixel
  // 89 and the logos are 60 high, the banner is 90 + 10 = 100 high, and LayoutGrids starts the
  // grids below it.
  pnlSessionInfo->setGeometry(area.left(), area.top(), width, height);
}

void TF7::resizeEvent(QResizeEvent* event) {
  TDockableForm::resizeEvent(event);
  // The panel goes first: under the banner layout LayoutGrids reads the height that this call
  // sets.
  ResetSessionInfo();
  LayoutGrids();
  WriteDefaultFieldsFile();
  ResetPending = true;
}

// Hiding a floating scoreboard saves its settings. The save is skipped without a data folder, at
// program end, and during a load, when half-read settings could otherwise overwrite the stored
// ones.
void TF7::hideEvent(QHideEvent* event) {
  TDockableForm::hideEvent(event);
  if (!Docked() && !DataFolder.isEmpty() && !LoadingSettings() && !ProgramEnding()) SaveSettings(nullptr, {});
}

// --- columns --------------------------------------------------------------------------------------

QStringList TF7::ColumnTitles() const {
  QStringList titles;
  for (int col = 0; col < sgdResults->ColCount(); ++col) titles.append(sgdResults->Cell(col, 0));
  return titles;
}

void TF7::SetTitles(const QStringList& titles) {
  for (StringGrid* grid : {sgdResults, sgdResults2}) {
    // At least one column stays even for an empty list, and the loop below then leaves its title
    // alone.
    grid->SetColCount(std::max<int>(int(titles.size()), 1));
    for (int col = 0; col < titles.size(); ++col) grid->SetCell(col, 0, titles[col]);
  }
}

void TF7::FindCarColumn() {
  // Searching from the right means that with two "Nr" columns the last one is taken.
  for (int col = sgdResults->ColCount() - 1; col >= 0; --col) {
    if (sgdResults->Cell(col, 0) == QLatin1String("Nr")) {
      CarColumn = col;
      break;
    }
  }
  if (CarColumn >= sgdResults->ColCount()) CarColumn = -1;
  sgdResults->viewport()->update();
}

void TF7::SetupColumns() {
  const QString logo = DataFolderPicture(DataFolder, LiveSessionInfo.Series, QStringLiteral(".bmp"));
  if (!logo.isEmpty() && QFileInfo::exists(logo)) imgLogo1->setPixmap(QPixmap(logo));
  // Cleared on each pass, so that leaving auto display mode also leaves the two-grid layout; only
  // SetupAutoColumns sets it again.
  seriesRoadQualifying_ = false;
  // A font 16 high with a RowSpace of 4 gives rows of 22 pixels. RowSpace may be negative, which
  // draws the rows closer together.
  const int rowHeight = TextHeight(font()) + RowSpace + 2;
  if (mnuAutoDisplayMode->isChecked()) {
    SetupAutoColumns();
  } else {
    pnlSessionInfo->hide();
    sgdResults2->hide();
    ScoreboardColumns current{ClassicScoreboardTitles(TrackData.SSections, DeltaPercentage), {}};
    const IniFile ini(SettingsFileToRead());
    const ScoreboardColumns saved =
        ReadSavedScoreboardColumns(ini, SettingsSection(), current, SavedColumnsUse::kSetup);
    SetTitles(saved.titles);
    for (int col = 0; col < saved.widths.size(); ++col) {
      sgdResults->SetColWidth(col, saved.widths[col]);
      sgdResults2->SetColWidth(col, saved.widths[col]);
    }
  }
  for (StringGrid* grid : {sgdResults, sgdResults2}) grid->SetDefaultRowHeight(rowHeight);
  LayoutGrids();
  AutosizeColumns(sgdResults);
  CarColumn = sgdResults->Cells().FindColumn(QStringLiteral("Nr"));
}

void TF7::SetupAutoColumns() {
  seriesRoadQualifying_ =
      IsSeriesRoadQualifying(LiveSessionInfo.RunType, LiveSessionInfo.Series, TrackData.Oval);
  pnlSessionInfo->show();
  sgdResults2->setVisible(seriesRoadQualifying_);
  if (seriesRoadQualifying_) {
    // Five empty titles wipe the headers of both grids. The loop then clears the second grid from
    // row 1 on, row 0 being the header, so no cars of an earlier session stay in it.
    SetTitles(QStringList(5, QString()));
    for (int row = 1; row < sgdResults2->RowCount(); ++row) sgdResults2->Cells().ClearRow(row);
  }
  ResetSessionInfo();
  LayoutGrids();
  QStringList titles;
  if (const auto file = ReadFieldsFile(ExistingFieldsFile(DataFolder, LiveSessionInfo.SessionCode))) {
    titles = *file;
    // The list is cut at the first blank title. A file with P, Nr, a blank and Lap yields two
    // titles, which the next check finds too few; with no blank the whole list is kept.
    const qsizetype empty =
        std::find_if(titles.begin(), titles.end(), [](const QString& t) { return t.trimmed().isEmpty(); }) -
        titles.begin();
    titles = titles.mid(0, empty);
  }
  // Also catches a fields file that could not be read: titles is then still empty, and the set for
  // the kind of session is used.
  if (titles.size() < 3) {
    titles = AutoScoreboardTitles(LiveSessionInfo, TrackData.Oval);
    // The two-grid set keeps the five columns of its layout.
    if (seriesRoadQualifying_) titles = titles.mid(0, 5);
  }
  SetTitles(titles);
}

// Makes each column as wide as its longest text plus 10 pixels, title included. When the second
// grid is in use its cells count too and it gets the same widths, so the columns of both grids
// match. A null grid means sgdResults.
void TF7::AutosizeColumns(StringGrid* grid) {
  if (!grid) grid = sgdResults;
  if (grid->isHidden() && isVisible()) return;
  // isVisibleTo asks whether the grid would show if the form did, so this also works before the
  // form is first shown, when isVisible would still be false.
  const bool both = sgdResults2->isVisibleTo(this);
  if (both) sgdResults2->SetColCount(sgdResults->ColCount());
  const QFontMetrics metrics(grid->font());
  for (int col = 0; col < grid->ColCount(); ++col) {
    // The "P" column starts from the width of "X XX", so it does not shrink when only short
    // positions are listed.
    int width = grid->Cell(col, 0) == QLatin1String("P") ? metrics.horizontalAdvance("X XX") + 10 : 0;
    for (StringGrid* g : {grid, both ? sgdResults2 : nullptr}) {
      if (!g) continue;
      for (int row = 0; row < g->RowCount(); ++row)
        width = std::max(width, metrics.horizontalAdvance(g->Cell(col, row)) + 10);
    }
    grid->SetColWidth(col, width);
    if (both) sgdResults2->SetColWidth(col, width);
  }
}

// The widths are reset by AutosizeColumns at the end of SetupColumns; the save then stores the new
// ones.
void TF7::ResetColumns() {
  SetupColumns();
  SaveOwnSettingsToFile();
}

void TF7::WriteDefaultFieldsFile() {
  WriteFieldsFile(DefaultFieldsFile(DataFolder, LiveSessionInfo.SessionCode), ColumnTitles());
}

// --- settings -------------------------------------------------------------------------------------

void TF7::LoadOwnSettings(const IniFile& ini, const QString& section) {
  RowSpace = ReadBoundedInteger(ini, section, "RowSpace", RowSpace, -kMostRowSpace, kMostRowSpace);
  const QColor background = ColorToQColor(TColor(ini.ReadInteger(
      section, "Background", int(QColorToColor(sgdResults->palette().color(QPalette::Base))))));
  QPalette palette = sgdResults->palette();
  palette.setColor(QPalette::Base, background);
  sgdResults->setPalette(palette);
  sgdResults2->setPalette(palette);
  QFont panelFont = pnlSessionInfo->font();
  panelFont.setFamily(ini.ReadString(section, "SessionFontName", panelFont.family()));
  panelFont.setPointSize(ReadFontSize(ini, section, "SessionFontSize", panelFont.pointSize()));
  pnlSessionInfo->setFont(panelFont);
  sgdResults->setFont(font());
  sgdResults2->setFont(font());
  const ScoreboardColumns current{ColumnTitles(), [this] {
                                    QList<int> widths;
                                    for (int col = 0; col < sgdResults->ColCount(); ++col)
                                      widths << sgdResults->ColWidth(col);
                                    return widths;
                                  }()};
  const ScoreboardColumns saved = ReadSavedScoreboardColumns(ini, section, current, SavedColumnsUse::kLoad);
  SetTitles(saved.titles);
  for (int col = 0; col < saved.widths.size(); ++col) {
    sgdResults->SetColWidth(col, saved.widths[col]);
    sgdResults2->SetColWidth(col, saved.widths[col]);
  }
  // A scoreboard without a section of its own takes TopRow from the session results' section.
  // SaveOwnSettings writes the key to the form's own section, so after a save that value is used.
  const QString from = ini.SectionExists(section) ? section : QStringLiteral("SessionResults");
  TopRow = ini.ReadInteger(from, "TopRow", 0);
  // With a top row set the scroll bar is off; at 0 or below it appears when the rows do not fit.
  sgdResults->setVerticalScrollBarPolicy(TopRow <= 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  mnuTopRow->setText("Top Row [" + QString::number(TopRow) + "]");
  for (StringGrid* grid : {sgdResults, sgdResults2})
    grid->SetDefaultRowHeight(TextHeight(font()) + RowSpace + 2);
  // Runs after SetTitles, because the loaded titles may have put "Nr" in another column.
  FindCarColumn();
  ApplyBorders();
  ResetPending = true;
}

void TF7::SaveOwnSettings(IniFile& ini, const QString& section) const {
  ini.WriteInteger(section, "RowSpace", RowSpace);
  ini.WriteInteger(section, "Background", int(QColorToColor(sgdResults->palette().color(QPalette::Base))));
  ini.WriteString(section, "SessionFontName", pnlSessionInfo->font().family());
  ini.WriteInteger(section, "SessionFontSize", pnlSessionInfo->font().pointSize());
  ini.WriteInteger(section, "RowsToShade", RowsToShade);
  // Only the first grid's columns are stored; LoadOwnSettings gives them to both grids.
  ScoreboardColumns columns{ColumnTitles(), {}};
  for (int col = 0; col < sgdResults->ColCount(); ++col) columns.widths << sgdResults->ColWidth(col);
  WriteScoreboardColumns(ini, section, columns);
  ini.WriteInteger(section, "TopRow", TopRow);
}

void TF7::SaveOwnSettingsToFile() {
  if (!DataFolder.isEmpty()) SaveSettings(nullptr, {});
}

}  // namespace tarvik
