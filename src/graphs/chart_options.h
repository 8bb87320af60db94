#pragma once
// The options of a graph window: the items of its chart menu "ppmChart" (chart type, horizontal axis,
// compared and base laps, gap reference, car list, decorations, window commands) with their check
// marks, visibility, enabled state and captions. This is the one store of the options: the window
// builds its menu from it and shows its state; the chart builders read it. Without a window, so the
// option rules are tested directly.
#include <QHash>
#include <QList>
#include <QString>
#include <initializer_list>

namespace tarvik {

// What clicking an item runs.
enum class ChartCommand {
  None,
  Pause,
  ToggleChartMenuItem,
  SynchronizeCarList,
  EditCarList,
  AddVirtualCar,
  SetExtrapolateLaps,
  TimeRange,
  BaseLapColor,
  LineWidth,
  PointSize,
  ChartEditor,
  SetMinMax,
  Print,
  SaveChartSettings,
  LoadChartSettings,
  CopyData,
  CopyImage,
  SaveCSV,
  WindowStyle,
  DarkMode,
};

enum class ChartItemKind {
  Radio,    // checking it unchecks the radio items of its group in the same menu
  Toggle,   // a check mark of its own
  Command,  // no check mark
  Submenu,
};

struct ChartItem {
  QString Name;
  QString Caption;
  QString Parent;  // the submenu's name; empty at the top level
  int Group = 0;
  ChartItemKind Kind = ChartItemKind::Toggle;
  bool AutoCheck = false;  // the click toggles (or checks) the item before its command runs
  ChartCommand Command = ChartCommand::ToggleChartMenuItem;
  QString Shortcut;
  bool Checked = false;
  bool Visible = true;
  bool Enabled = true;
  bool SeparatorBefore = false;
};

class ChartOptions {
 public:
  // Every item with its state at creation: the default checks, and the items hidden or disabled
  // when a graph window is created.
  ChartOptions();

  const QList<ChartItem>& Items() const { return items_; }
  bool Has(const QString& name) const { return index_.contains(name); }
  // The item of that name; an unknown name is a programming error and raises std::logic_error.
  const ChartItem& Item(const QString& name) const;

  bool Checked(const QString& name) const { return Item(name).Checked; }
  bool Visible(const QString& name) const { return Item(name).Visible; }
  // Checking a radio item unchecks the other radio items of its group in its menu.
  void SetChecked(const QString& name, bool checked);
  void Check(const QString& name) { SetChecked(name, true); }
  void Uncheck(const QString& name) { SetChecked(name, false); }
  void SetVisible(const QString& name, bool visible);
  void SetEnabled(const QString& name, bool enabled);
  void SetCaption(const QString& name, const QString& caption);
  void Show(std::initializer_list<const char*> names);
  void Hide(std::initializer_list<const char*> names);

  // What a click does to the check mark before the item's command runs (auto-check items only).
  void Click(const QString& name);

  // Adds an item at run time (the section items of "Select Section"); nothing when the name exists.
  void AddItem(const ChartItem& item);
  // The items of a submenu, in menu order.
  QList<const ChartItem*> Children(const QString& parent) const;

  // Race: the live session's run type is exactly "R".
  static bool IsRace();

 private:
  ChartItem& Edit(const QString& name);
  QList<ChartItem> items_;
  QHash<QString, qsizetype> index_;
};

}  // namespace tarvik
