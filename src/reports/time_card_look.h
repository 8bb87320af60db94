#pragma once
// How a time card's grid shows its table, decided without a window: which columns are visible and
// how wide (by a sample text), the colours of each cell and the text of each value.
#include <QString>
#include <QStringList>

#include "common/colours.h"
#include "grids/live_sections_cell_look.h"
#include "platform/mem_table.h"

namespace tarvik {

// The layout items of the card's menu.
struct TimeCardLayout {
  bool TrackSections = true;  // "Track Sections (Snn)"
  bool TrackTrapSections = false;
  bool PitSections = false;
  bool LogicalSections = false;
  bool IntermediateSections = false;
  bool CustomSections = false;
  bool Weather = false;  // "Weather (Temp/Humidity)"
  bool Engine = false;
  bool Team = false;
  bool StintFuel = true;          // "Stint Fuel": the fuel used since the last refuelling
  bool HasPushToPass = false;     // the card has seen push-to-pass left
  bool HasOtherTireType = false;  // the card has seen a tyre other than "P"
};

// Whether a section of this type is shown by the layout's section items.
bool TimeCardSectionShown(const QString& sectionType, const TimeCardLayout& layout);

// The sample text whose width (plus 10 pixels) a column gets; empty for a hidden column.
QString TimeCardColumnSample(const QString& column, const TimeCardLayout& layout);

// The title of the "StintFuel" column with its unit: litres in a metric session, else US gallons. When
// no car of the card has a fuel economy the laps are counted with, the title says so, as the column
// then stays empty.
QString StintFuelTitle(bool metric, bool counted);

// Whether a car of `cars` (every car when the list is empty) has a fuel economy to count its laps.
bool FuelCountedFor(const QStringList& cars);

// What a cell is drawn with besides its value.
struct TimeCardPaintContext {
  TColor WindowColor = kWhite;  // the window's colour: the unshaded rows
  TColor FontColor = kBlack;
  int CarCount = 0;  // cars on the card
  bool CarColorRows = false;
  bool ShowSpeed = false;  // "Show as Speed"
};

// The look of the value of `field` in `row` (a row number) of the shown table, whose record number
// is `recNo`.
LiveSectionsCellLook LookOfTimeCardCell(const MemTable& table, int row, int recNo, int field,
                                        const TimeCardPaintContext& context);

// The text of a value as the grid shows it: strings (a blank for null) and integers as they are,
// floats as times or numbers by their field, nothing for the push-to-pass flags.
QString TimeCardCellText(const MemTable& table, int row, int field, bool showSpeed);

}  // namespace tarvik
