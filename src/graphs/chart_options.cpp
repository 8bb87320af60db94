/*
 * Turns a fixed table of menu items into a list of items and keeps the check mark, visibility,
 * enabled state and caption of each by name. The constructor passes every row through AddItem,
 * which appends the item and records its position under its name; lookups then go from name to
 * position to item. Items are never removed or moved here, so those positions stay valid. Each
 * setter reaches its item through Edit, and check marks go through SetChecked, which keeps the
 * radio groups exclusive. The setters only store state: they neither run an item's command nor
 * tell a window, so a caller has to refresh its menu itself.
 */
#include "graphs/chart_options.h"

#include <QLatin1String>
#include <stdexcept>

#include "model/model_globals.h"

namespace tarvik {

namespace {

using K = ChartItemKind;
using C = ChartCommand;

// Flags of the item table.
enum : unsigned {
  // Each flag is a bit of its own, so a row combines them with |: kAuto | kHidden | kDisabled is 1
  // + 4 + 8 = 13. A row with 0 is visible, enabled and unchecked, and a click leaves its mark
  // alone.
  kAuto = 1,      // toggles itself on a click
  kChecked = 2,   // checked at creation
  kHidden = 4,    // hidden at creation
  kDisabled = 8,  // disabled at creation
  // Ends up in SeparatorBefore, so the flag belongs on the first item of a block, not on the last
  // item of the block above.
  kSeparator = 16,
};

// One line of the table, in plain literals; the constructor converts it to a ChartItem. The braces
// in the table are filled by position, so a change in the order of the fields needs the same
// change in every row.
struct Row {
  // Key of the item in index_ and the text callers look it up by. It must be unique: AddItem
  // silently drops a second row of the same name.
  const char* name;
  const char* caption;
  // Must match a submenu's name exactly, or be empty for the top level. Nothing checks it; an item
  // with a misspelt parent is simply not found by Children.
  const char* parent;
  // Radio group within one parent. Numbers may be reused under another parent: group 4 holds both
  // the laps of "mnuSelectLap" and the top-level car list items, and the two sets do not uncheck
  // each other.
  int group;
  ChartItemKind kind;
  unsigned flags;
  ChartCommand command;
  const char* shortcut;
};

// Shorthand for the table rows. Having this command says nothing about the check mark:
// "mnuvsElapsedTime" has it with kAuto and is marked by Click, while "mnuWeather" has it without,
// and Click leaves its mark as it is.
constexpr C T = C::ToggleChartMenuItem;

// The chart menu in menu order: submenus before their items.
const Row kRows[] = {
    {"mnuType", "Type", "", 1, K::Submenu, 0, C::None, ""},
    {"mnuAverageLaptimes", "Average Laptimes", "mnuType", 1, K::Radio, 0, T, ""},
    {"mnuGapAnalysis", "Gap Analysis", "mnuType", 1, K::Radio, 0, T, ""},
    {"mnuGapOnTrackAnalysis", "Gap On Track Analysis", "mnuType", 1, K::Radio, 0, T, ""},
    {"mnuGapToLeaderAnalysis", "Gap (on track) To Leader Analysis", "mnuType", 1, K::Radio, kAuto, T, ""},
    {"mnuGapToClassLeaderAnalysis", "Gap (on track) To Class Leader Analysis", "mnuType", 1, K::Radio,
     kAuto | kHidden, C::None, ""},
    {"mnuLapTimeAnalysis", "Laptime Analysis", "mnuType", 1, K::Radio, kChecked, T, ""},
    {"mnuLapDiffAnalysis", "Lap Analysis (Accumulative)", "mnuType", 1, K::Radio, 0, T, ""},
    {"mnuLapAnalysis", "Lap Analysis (Section)", "mnuType", 1, K::Radio, 0, T, ""},
    {"mnuSectionAnalysis", "Section Analysis", "mnuType", 1, K::Radio, 0, T, ""},
    {"mnuTowAnalysis", "Tow Analysis", "mnuType", 1, K::Radio, 0, T, ""},
    {"mnuPassesPerSection", "Passes Per Section ß", "mnuType", 1, K::Radio, kHidden | kDisabled, T, ""},
    {"mnuPassesPerLap", "Passes Per Lap ß", "mnuType", 1, K::Radio, kHidden | kDisabled, T, ""},
    {"mnuP2PUsed", "P2P Used ß", "mnuType", 1, K::Radio, kAuto | kHidden | kDisabled, T, ""},
    {"mnuP2PUsedPerSection", "P2P Used Per Section ß", "mnuType", 1, K::Radio, kHidden | kDisabled, T, ""},
    {"mnuP2PRemaining", "P2P Remaining ß", "mnuType", 1, K::Radio, kAuto | kHidden | kDisabled, T, ""},
    {"mnuTelemetry", "Telemetry", "mnuType", 1, K::Radio, kAuto | kHidden, T, ""},
    {"mnuWeather", "Weather", "mnuType", 1, K::Radio, 0, T, ""},
    {"mnuSelectSection", "Select Section", "", 1, K::Submenu, kHidden, C::None, ""},
    {"mnuSelectLap", "Select Lap", "", 1, K::Submenu, 0, C::None, ""},
    {"mnuCompareBestLap", "Best Lap", "mnuSelectLap", 4, K::Radio, 0, T, ""},
    {"mnuCompareOptimalLap", "Optimal Lap", "mnuSelectLap", 4, K::Radio, kDisabled, T, ""},
    {"mnuCompareRollingLap", "Rolling Lap", "mnuSelectLap", 4, K::Radio, kDisabled, T, ""},
    {"mnuCompareCurrentLap", "Current Lap", "mnuSelectLap", 4, K::Radio, 0, T, ""},
    {"mnuCompareSpecificLap", "Specific Lap", "mnuSelectLap", 4, K::Radio, 0, T, ""},
    {"mnuSelectBaseLap", "Select Base Lap", "", 1, K::Submenu, 0, C::None, ""},
    {"mnuBaseLapBestLap", "P1 Best Lap", "mnuSelectBaseLap", 3, K::Radio, 0, T, ""},
    {"mnuBaseLapOptimalLap", "P1 Optimal Lap", "mnuSelectBaseLap", 3, K::Radio, kDisabled, T, ""},
    {"mnuBaseLapRollingLap", "P1 Rolling Lap", "mnuSelectBaseLap", 3, K::Radio, kDisabled, T, ""},
    {"mnuBaseLapTeamBestLap", "Team Best Lap", "mnuSelectBaseLap", 3, K::Radio, 0, T, ""},
    {"mnuBaseLapTeamOptimalLap", "Team Optimal Lap", "mnuSelectBaseLap", 3, K::Radio, kDisabled, T, ""},
    {"mnuBaseLapTeamRollingLap", "Team Rolling Lap", "mnuSelectBaseLap", 3, K::Radio, kDisabled, T, ""},
    {"mnuBaseLapSpecificLap", "Specific Car+Lap", "mnuSelectBaseLap", 3, K::Radio, 0, T, ""},
    {"mnuBaseLapZero", "Zero", "mnuSelectBaseLap", 3, K::Radio, kChecked, T, ""},
    {"mnuBaseLapColor", "Color", "mnuSelectBaseLap", 3, K::Command, kSeparator, C::BaseLapColor, ""},
    // The horizontal axis.
    {"mnuVsLap", "vs Lap", "", 2, K::Radio, kChecked | kSeparator, T, ""},
    {"mnuvsTimeOfDay", "vs Time Of Day", "", 2, K::Radio, kAuto, T, ""},
    {"mnuvsElapsedTime", "vs ElapsedTime", "", 2, K::Radio, kAuto, T, ""},
    {"mnuvsLSP", "vs LSP", "", 2, K::Radio, kAuto, T, ""},
    {"mnuvsLapDistance", "vs LapDistance", "", 2, K::Radio, kAuto, T, ""},
    {"mnuGraphAsSpeed", "Graph Speed", "", 2, K::Toggle, 0, T, ""},
    {"mnuExcludeTow", "Exclude Tow", "", 2, K::Toggle, 0, T, ""},
    {"mnuSortByLapTimes", "Sort By Times", "", 2, K::Toggle, 0, T, ""},
    {"mnuMaxLaps", "Max Laps", "", 2, K::Toggle, 0, T, ""},
    {"mnuCautionOffset", "Caution Offset", "", 2, K::Toggle, 0, T, ""},
    {"mnuLockScale", "Lock Scale", "", 2, K::Toggle, kAuto, C::None, ""},
    {"mnuTimeRange", "Time Range", "", 2, K::Command, 0, C::TimeRange, ""},
    {"mnuByDriver", "By Driver", "", 2, K::Toggle, kAuto, T, ""},
    // The gap chart's reference.
    {"mnuvsLapLeader", "vs Lap Leader", "", 3, K::Radio, kHidden | kSeparator, T, ""},
    {"mnuvsCurrentLeader", "vs Current Leader", "", 3, K::Radio, kHidden, T, ""},
    {"mnuvsSpecificCar", "vs Specific Car", "", 3, K::Radio, kHidden, T, ""},
    {"mnuvsAverageLap", "vs Average Lap", "", 3, K::Radio, kHidden, T, ""},
    // The car list.
    {"mnuSynchronizeCarList", "Synchronize Car List", "", 4, K::Radio, kAuto | kChecked | kSeparator,
     C::SynchronizeCarList, ""},
    {"mnuCustomCarList", "Custom Car List", "", 4, K::Radio, kAuto, C::EditCarList, ""},
    {"mnuSelectAllCars", "All Cars", "", 4, K::Radio, kAuto, T, ""},
    {"mnuCarsOnTrack", "Cars On Track", "", 4, K::Radio, kAuto, T, ""},
    {"mnuMyClass", "My Class", "", 4, K::Radio, kAuto | kHidden | kDisabled, T, ""},
    {"mnuClearAllCars", "Clear All Cars", "", 4, K::Command, 0, T, ""},
    {"mnuAddVirtualCar", "Add Virtual Car", "", 5, K::Command, kSeparator, C::AddVirtualCar, ""},
    {"mnuLapBehindLeader", "Lap behind leader", "", 5, K::Toggle, 0, T, ""},
    {"mnuExtrapolateLaps", "Extrapolate Laps", "", 5, K::Toggle, kAuto, C::SetExtrapolateLaps, ""},
    // Channels.
    {"mnuTelemetryChannels", "Telemetry Channels", "", 6, K::Submenu, kHidden | kSeparator, C::None, ""},
    {"mnuSpeed", "Speed", "mnuTelemetryChannels", 6, K::Toggle, kAuto | kHidden, C::None, ""},
    {"mnuRPM", "RPM", "mnuTelemetryChannels", 6, K::Toggle, kAuto | kHidden, C::None, ""},
    {"mnuSteering", "Steering", "mnuTelemetryChannels", 6, K::Toggle, kAuto | kHidden, C::None, ""},
    {"mnuThrottle", "Throttle", "mnuTelemetryChannels", 6, K::Toggle, kAuto | kHidden, C::None, ""},
    {"mnuBrake", "Brake", "mnuTelemetryChannels", 6, K::Toggle, kAuto | kHidden, C::None, ""},
    {"mnuGear", "Gear", "mnuTelemetryChannels", 6, K::Toggle, kAuto | kHidden, C::None, ""},
    {"mnuFuelCount", "Fuel Count", "mnuTelemetryChannels", 6, K::Toggle, kAuto | kHidden, C::None, ""},
    {"mnuTireTemperatures", "Tire Temperatures", "mnuTelemetryChannels", 6, K::Submenu, kHidden, C::None, ""},
    {"mnuFLT", "FLT", "mnuTireTemperatures", 6, K::Toggle, kAuto | kHidden, C::None, ""},
    {"mnuFRT", "FRT", "mnuTireTemperatures", 6, K::Toggle, kAuto | kHidden, C::None, ""},
    {"mnuRLT", "RLT", "mnuTireTemperatures", 6, K::Toggle, kAuto | kHidden, C::None, ""},
    {"mnuRRT", "RRT", "mnuTireTemperatures", 6, K::Toggle, kAuto | kHidden, C::None, ""},
    {"mnuTirePressures", "Tire Pressures", "mnuTelemetryChannels", 6, K::Submenu, kHidden, C::None, ""},
    {"mnuFLP", "FLP", "mnuTirePressures", 6, K::Toggle, kAuto | kHidden, C::None, ""},
    {"mnuFRP", "FRP", "mnuTirePressures", 6, K::Toggle, kAuto | kHidden, C::None, ""},
    {"mnuRLP", "RLP", "mnuTirePressures", 6, K::Toggle, kAuto | kHidden, C::None, ""},
    {"mnuRRP", "RRP", "mnuTirePressures", 6, K::Toggle, kAuto | kHidden, C::None, ""},
    // A weather channel ticked or cleared shows at once.
    {"mnuWeatherChannels", "Weather Channels", "", 6, K::Submenu, 0, C::None, ""},
    {"mnuAmbientTemp", "Ambient Temp", "mnuWeatherChannels", 7, K::Toggle, kAuto, T, ""},
    {"mnuTrackTemp", "Track Temp", "mnuWeatherChannels", 7, K::Toggle, kAuto, T, ""},
    {"mnuPressure", "Barometric Pressure", "mnuWeatherChannels", 7, K::Toggle, kAuto, T, ""},
    {"mnuHumidity", "Humidity", "mnuWeatherChannels", 7, K::Toggle, kAuto, T, ""},
    {"mnuWindSpeed", "Wind Speed", "mnuWeatherChannels", 7, K::Toggle, kAuto, T, ""},
    {"mnuWindDirection", "Wind Direction", "mnuWeatherChannels", 7, K::Toggle, kAuto, T, ""},
    // Decorations read by the builders and the caution bands.
    {"mnuLeaderOnTop", "Leader On Top", "", 8, K::Toggle, kSeparator, T, ""},
    {"mnuYellowLaps", "Yellow Laps", "", 8, K::Toggle, 0, T, ""},
    {"mnuPitStops", "Pit Stops", "", 8, K::Toggle, 0, T, ""},
    {"mnuLapStatus", "Lap Status", "", 8, K::Toggle, 0, T, ""},
    {"mnuChartDriverName", "Driver Name", "", 8, K::Toggle, 0, T, ""},
    {"mnuChartMake", "Make", "", 8, K::Toggle, kAuto, T, ""},
    {"mnuTireType", "Tire Type", "", 8, K::Toggle, 0, T, ""},
    {"mnuIncludeOutOfRange", "Include Out Of Range", "", 8, K::Toggle, kAuto, T, ""},
    {"mnuGapAtEachLine", "Gap At Each Line", "", 8, K::Toggle, kAuto, C::None, ""},
    {"mnuP2PLaps", "P2P Laps", "", 8, K::Toggle, kAuto | kHidden | kDisabled, T, ""},
    {"mnuP2PSection", "P2P Section", "", 8, K::Toggle, kAuto | kHidden | kDisabled, T, ""},
    // Window commands.
    {"mnuPause", "Pause", "", 9, K::Toggle, kAuto | kSeparator, C::Pause, "Esc"},
    {"mnuLineWidth", "Line Width", "", 9, K::Command, 0, C::LineWidth, ""},
    {"mnuPointSize", "Point Size", "", 9, K::Command, 0, C::PointSize, ""},
    {"mnuChartEditor", "Chart Editor", "", 9, K::Command, 0, C::ChartEditor, ""},
    {"mnuSetMinMax", "Set Min/Max", "", 9, K::Command, 0, C::SetMinMax, ""},
    {"mnuPrint", "Print", "", 9, K::Command, 0, C::Print, ""},
    {"mnuSaveChartSettings", "Save Settings", "", 9, K::Command, 0, C::SaveChartSettings, ""},
    {"mnuLoadChartSettings", "Load Settings", "", 9, K::Command, 0, C::LoadChartSettings, ""},
    {"mnuCopyDatatoClipboard", "Copy Data to Clipboard", "", 9, K::Command, 0, C::CopyData, "Ctrl+C"},
    {"CopyImageToClipboard1", "Copy Image To Clipboard", "", 9, K::Command, 0, C::CopyImage, "Ctrl+Shift+C"},
    {"mnuSaveCSV", "Save CSV", "", 9, K::Command, 0, C::SaveCSV, ""},
    {"mnuUseCarNumberImages", "Use CarNumber images", "", 9, K::Toggle, kAuto, C::None, ""},
    {"mnuStayOnTop", "Stay On Top", "", 9, K::Toggle, kAuto, C::WindowStyle, ""},
    {"mnuHideBorders", "Hide Borders", "", 9, K::Toggle, kAuto, C::WindowStyle, ""},
    {"mnuDarkMode", "Dark Mode", "", 9, K::Toggle, kAuto, C::DarkMode, ""},
    {"mnuTODFilter", "TOD Filter", "", 9, K::Toggle, kHidden, C::None, ""},
    {"mnuTest", "test", "", 9, K::Command, kHidden, C::None, ""},
};

}  // namespace

// Table order becomes the order of Items and Children. Check marks are copied as they stand, not
// through SetChecked, so at most one radio row of a parent and group may carry kChecked; a second
// would stay checked beside it.
ChartOptions::ChartOptions() {
  for (const Row& row : kRows) {
    ChartItem item;
    item.Name = QLatin1String(row.name);
    // Captions need UTF-8 because some contain "ß", which is two bytes there and would become two
    // wrong characters if read as Latin-1. Names, parents and shortcuts are plain ASCII, so
    // QLatin1String is enough for them.
    item.Caption = QString::fromUtf8(row.caption);
    item.Parent = QLatin1String(row.parent);
    item.Group = row.group;
    item.Kind = row.kind;
    item.AutoCheck = (row.flags & kAuto) != 0;
    item.Command = row.command;
    item.Shortcut = QLatin1String(row.shortcut);
    item.Checked = (row.flags & kChecked) != 0;
    // Visible and Enabled are stored the other way round from their flags, so that a row without
    // flags gives a usable item. "mnuMyClass" with kAuto | kHidden | kDisabled gets AutoCheck
    // true, but Visible and Enabled false.
    item.Visible = (row.flags & kHidden) == 0;
    item.Enabled = (row.flags & kDisabled) == 0;
    item.SeparatorBefore = (row.flags & kSeparator) != 0;
    AddItem(item);
  }
}

// The reference points into items_. Do not keep it across AddItem, since appending can move the
// whole list in memory.
const ChartItem& ChartOptions::Item(const QString& name) const {
  const auto found = index_.constFind(name);
  if (found == index_.cend()) throw std::logic_error("No chart menu item " + name.toStdString());
  return items_.at(*found);
}

ChartItem& ChartOptions::Edit(const QString& name) {
  // Without this check, value() would return 0 for an unknown name and the caller would change the
  // first item, "mnuType", instead of getting an error.
  Item(name);  // raises for an unknown name
  return items_[index_.value(name)];
}

// Works for any item, whether or not it has AutoCheck, and is the one place that clears the rest
// of a radio group.
void ChartOptions::SetChecked(const QString& name, bool checked) {
  ChartItem& item = Edit(name);
  item.Checked = checked;
  // Only checking a radio item touches others. Unchecking one picks no replacement, so a group can
  // be left with nothing checked, as the items of "mnuSelectLap" are at creation.
  if (!checked || item.Kind != ChartItemKind::Radio) return;
  for (ChartItem& other : items_) {
    // Kind, parent and group must all match. Checking "mnuvsElapsedTime" clears "mnuVsLap", both
    // top-level radio items of group 2, but leaves "mnuGraphAsSpeed" alone: it shares the group
    // but is a toggle. Comparing addresses keeps the item just checked from being cleared again.
    if (&other != &item && other.Kind == ChartItemKind::Radio && other.Parent == item.Parent &&
        other.Group == item.Group) {
      other.Checked = false;
    }
  }
}

void ChartOptions::SetVisible(const QString& name, bool visible) { Edit(name).Visible = visible; }

void ChartOptions::SetEnabled(const QString& name, bool enabled) { Edit(name).Enabled = enabled; }

void ChartOptions::SetCaption(const QString& name, const QString& caption) { Edit(name).Caption = caption; }

// The names are handled in turn, so an unknown one raises after those before it have already been
// shown. The same holds for Hide.
void ChartOptions::Show(std::initializer_list<const char*> names) {
  for (const char* name : names) SetVisible(QLatin1String(name), true);
}

void ChartOptions::Hide(std::initializer_list<const char*> names) {
  for (const char* name : names) SetVisible(QLatin1String(name), false);
}

// Changes the mark only; running the item's command is left to the caller. An unknown name raises,
// even though the result would be no change.
void ChartOptions::Click(const QString& name) {
  const ChartItem& item = Item(name);
  if (!item.AutoCheck) return;
  // A radio item is set to checked whatever its state, so a second click does not clear it. A
  // toggle flips: the new value is worked out from the old mark before SetChecked changes it.
  SetChecked(name, item.Kind == ChartItemKind::Radio || !item.Checked);
}

void ChartOptions::AddItem(const ChartItem& item) {
  // The first item of a name wins: a repeated call changes neither its caption nor its check mark,
  // so the same items can be offered again without losing their state.
  if (index_.contains(item.Name)) return;
  // The size before the append is the position the new item is about to take: 0 for the first, 1
  // for the second. Taking it after the append would point one past the item.
  index_.insert(item.Name, items_.size());
  items_.append(item);
}

// Gives direct children only, hidden ones included: "mnuTelemetryChannels" yields the submenu
// "mnuTireTemperatures" but not "mnuFLT" inside it. An empty parent gives the top level, an
// unknown one an empty list. The pointers lead into items_ and must not be kept across AddItem.
QList<const ChartItem*> ChartOptions::Children(const QString& parent) const {
  QList<const ChartItem*> children;
  for (const ChartItem& item : items_) {
    if (item.Parent == parent) children.append(&item);
  }
  return children;
}

// Reads the global session on each call, so the answer can change while a window is open. The
// comparison is exact: "r" or "Race" would not count.
bool ChartOptions::IsRace() { return LiveSessionInfo.RunType == QLatin1String("R"); }

}  // namespace tarvik
