#pragma once
// A clock window ("Add Custom Popup"): one big value in a label (a clock, a lap count, a countdown, a
// pit timer, the weather...), chosen from its Type submenu, redrawn by a 100 ms timer from what
// UpdateClock works out. Clock windows are always added, never reused; each keeps its settings in
// section "Clock_" + its Tag (a save numbers the open ones again from 0), and section "Clock" holds the
// defaults for new clocks. A clock linked to the track map keeps its offset from the map image, follows the
// map when it moves and hides with it; docked, it lies over the map as a child of the map window or of the
// main window's map panel. A clock floats, with or without its borders, until it is dragged onto the map
// (by its title bar, or by its face) and let go there; "UnDock" floats it again.
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>
#include <utility>

#include "common/widgets/dockable_form.h"
#include "scoreboard/clock_display.h"

namespace tarvik {

// What a clock asks of the main window; installed by it at start.
struct TCustomWindowHooks {
  // "Set Average Laptime": the main window's "OverRide Average Laptime" command.
  std::function<void()> OverrideAverageLaptime = [] {};
};
extern TCustomWindowHooks CustomWindowHooks;

class TfrmCustomWindow : public TDockableForm {
  Q_OBJECT

 public:
  TfrmCustomWindow(QWidget* owner, int tag);

  // The window's number, which names its settings section.
  void SetTag(int tag) {
    Tag = tag;
    setObjectName("Clock_" + QString::number(tag));
  }

  int Tag;
  QLabel* labClock = nullptr;
  QTimer* tmrDisplay = nullptr;
  QMenu* ppmMenu = nullptr;
  QMenu* mnuType = nullptr;
  QMenu* mnuLabelLocation = nullptr;
  QMenu* mnuColorStages = nullptr;
  QAction *mnuTitle, *mnuFont, *mnuColor, *mnuTransparency, *mnuHideBorders, *mnuSetDefault, *mnuUnDock,
      *mnuLinktoTrackMap, *mnuSetAverageLaptime, *mnuIncludeTypeLabel, *mnuSetNumberofStages, *mnuExit;

  int LastFitHeight = 0;
  TColor ClockColor = kButtonFaceColor;
  TColor WFNTBColor = kButtonFaceColor;
  TColor CFNTBColor = kButtonFaceColor;
  int RelativeX = 0;
  int RelativeY = 0;
  int AlphaValue = 255;
  ClockTargets Targets;

  QString SettingsSection() const override;
  QAction* TypeItem(TClockType type) const;
  TClockType CheckedType() const;
  // The label's colours and the window's caption as the clock shows them.
  ClockFace Face() const;

  // --- display --------------------------------------------------------------------------------
  void tmrDisplayTimer();
  // A Type item was clicked (or, with none, the stored type is applied again by the loader).
  void SetClockType(QAction* sender);

  // --- commands -------------------------------------------------------------------------------
  void SetCountdownToClock();
  void SetCountDownFromClock();
  void SetPenaltyClock();
  void setGuaranteedGreenTime(bool fromMenu);
  void SetDuration();
  void SetTitle();
  void SetFont();
  void SetColor();
  void SetTransparency();
  void toggleMenuItem();
  void mnuUnDockClick();
  void mnuLinktoTrackMapClick();
  void SetDefaultClock();
  void SetNumberofStages();
  void mnuExitClick();
  // Docks the clock over the map `site` names (the map a clock docks over, below, when it names none
  // there is) at a place of it: its top-left corner without one.
  void DockOverTrackMap(std::optional<QPoint> at = std::nullopt, const QString& site = {});
  // The map a clock docks over: the track map window while it is shown, else the main window's map
  // panel; none without either. A clock restored over one of them by its name goes back to that one.
  static QWidget* MapDockSite(const QString& name = {});
  // Dragged and let go over the map, the clock docks there; nowhere else.
  QWidget* DockDragTarget(const QPoint& globalPos) const override;
  bool DockDragDrop(const QPoint& globalPos) override;

  // --- track map link -------------------------------------------------------------------------
  // Moves a linked clock so that its client origin keeps its offset from the map image's.
  void MoveWithTrackMap();
  void RecordMapOffset();
  // The window that holds the map image (the map window, or the main window while the map is shown
  // inside it): a linked clock follows its moves.
  void WatchTrackMap();

  // --- settings -------------------------------------------------------------------------------
  void LoadSettings(const IniFile* ini, const QString& fileName) override;
  void SaveSettings(IniFile* ini, const QString& fileName) override;

 protected:
  void moveEvent(QMoveEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenu();
  void ApplyFace(const ClockFace& face);
  void FitFont();
  // A text shown in lines (the weather): the largest font that shows it whole, fitted again when the
  // text or the label's size changed.
  void FitLines();
  void ApplyBorder();
  // The flags of the floating clock, always a window of its own: a tool window, or one without borders.
  Qt::WindowFlags FloatingClockFlags() const;
  void SetLabelColor(TColor color);
  void AskPitLaunchTimes();
  void SaveNow();
  void WriteSection(IniFile& ini, const QString& section);
  // The font, colours, place, size, transparency and title: what a clock and the defaults both keep.
  void WriteLook(IniFile& ini, const QString& section) const;
  void ReadSection(const IniFile& ini, const QString& section);
  void ReadDefaults(const IniFile& ini);
  void ReadStages(const IniFile& ini, const QString& section);
  void ReadTargets(const IniFile& ini, const QString& section);
  void WriteTargets(IniFile& ini, const QString& section) const;
  void WriteStages(IniFile& ini, const QString& section) const;
  QPoint ClientOrigin() const;
  ClockFace face_;
  bool hidden_by_link_ = false;
  // A drag of the clock by its face: where the mouse was pressed (screen) and where the clock was then.
  std::optional<std::pair<QPoint, QPoint>> drag_;
  bool dragged_ = false;
  std::pair<QString, QSize> fitted_lines_;
  QPointer<QWidget> watched_map_window_;
};

}  // namespace tarvik
