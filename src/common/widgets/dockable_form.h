#pragma once
// TDockableForm: the frame of every dockable pop-up window (time cards, the analyses F1 to F4, graphs,
// lap chart and lap chart graph, pit stop analysis, running order, track maps, scoreboards, clocks,
// linear map, flag times, driver performance). A pop-up floats as a window of its own, docks as a tab
// into one of the main window's page controls (pgMaster, pgMain), or joins another floating pop-up as
// two tabs of the dock host (TfrmDockHost). The frame does the docking, keeps the floating rectangle,
// saves and restores the window's place, and runs the window's refresh when it is shown and after a
// feed drain changed what it shows.
//
// How a window plugs in
// ---------------------
//  1. Derive from TDockableForm. The constructor takes the owner (the main window: a floating pop-up
//     stays in front of it), the form's name (its settings section), its caption and its traits.
//  2. Override RefreshContents(change): rebuild the contents from the model. The frame calls it with
//     DataChange::Shown when the window is shown or its tab is selected, and with the change after a
//     drain (below). It is never called for a docked window whose tab nobody can see.
//  3. Override Follows(change): the after-drain changes the window rebuilds on. The main window's four
//     refresh routines (laps, best lap, best split, line crossings) run once per drain and call
//     RefreshContents(change) of every visible pop-up that follows the change; a window that only
//     marks itself dirty (a map redrawn by its own timer) does that in RefreshContents. A window whose
//     traits say RefreshOnDisplayTick (the graphs) is only marked by them; the main window's display
//     timer refreshes it once per tick, however many drains changed it since the last tick.
//  4. Own settings: override LoadOwnSettings / SaveOwnSettings for keys of the window's own. The frame
//     keeps position, docking ("Docked", "DockSite"), "Visible", fonts, colour and the check states of
//     the window's named QActions (its option items, see AddCheckItem) in the section
//     SettingsSection().
//  5. Opening: a single-instance window is a field of Forms (shell/program_forms.h) created with the
//     program, and gets a row in the PopUps table of the main window (shell/main_form_popups.cpp),
//     which toggles it with TogglePopUpWindow. Windows opened several times live in an instance list
//     of their own subsystem (TimeCardWindows, GraphWindows, MapWindows, TfrmMain::TimingWindows...).
//  6. Closing: a pop-up is hidden, not freed (QWidget::close hides it); "Close All Popups" closes or
//     frees it as the main window's list says.
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

class QAction;
class QTabWidget;

namespace tarvik {

class IniFile;

// What made a window refresh.
enum class DataChange {
  Shown,      // the window was shown, its tab selected, or a command asked for a refresh
  Laps,       // a lap was completed (LapCompleted)
  BestLap,    // a car's best lap changed (NewBestLap)
  BestSplit,  // a best split changed (NewBestSplit)
  Crossings,  // line crossings or standings
};

struct DockableTraits {
  // The "detach" command-line switch makes the window a top-level window of its own (own taskbar
  // entry) instead of one kept in front of the main window.
  bool detachStyle = true;
  // The switch counts for this window only when the program has a second command-line parameter.
  bool detachNeedsSecondParameter = false;
  // Another floating pop-up dropped on this one joins it in the dock host.
  bool acceptsDrops = true;
  bool stayOnTop = true;
  // A failing after-drain refresh shows this text in the main window's caption and the other windows
  // still refresh; empty: the failure reaches the caller (the input dispatcher).
  QString refreshFailureCaption;
  // After-drain changes only mark the window; it refreshes once at the next display tick, with the
  // last change marked (its refresh must do the same for every after-drain change it follows).
  bool refreshOnDisplayTick = false;

  DockableTraits& NoDetach() {
    detachStyle = false;
    return *this;
  }
  DockableTraits& DetachWithSecondParameter() {
    detachNeedsSecondParameter = true;
    return *this;
  }
  DockableTraits& NoDrops() {
    acceptsDrops = false;
    return *this;
  }
  DockableTraits& NotOnTop() {
    stayOnTop = false;
    return *this;
  }
  DockableTraits& FailureCaption(const QString& caption) {
    refreshFailureCaption = caption;
    return *this;
  }
  DockableTraits& RefreshOnDisplayTick() {
    refreshOnDisplayTick = true;
    return *this;
  }
};

class TDockableForm : public QWidget {
  Q_OBJECT

 public:
  TDockableForm(QWidget* owner, const QString& name, const QString& caption, DockableTraits traits = {});
  ~TDockableForm() override;

  // --- what a window overrides --------------------------------------------------------------------
  virtual bool Follows(DataChange change) const;
  virtual void RefreshContents(DataChange change);
  // The settings section; the form's name unless the window says otherwise.
  virtual QString SettingsSection() const;
  virtual void LoadOwnSettings(const IniFile& ini, const QString& section);
  virtual void SaveOwnSettings(IniFile& ini, const QString& section) const;
  // A saved "DockSite" that is no page control, with the saved width: true when the window docked
  // there itself (the running order beside the results); false leaves the site to the page controls.
  virtual bool DockAtSite(const QString& dockSite, int width);

  // --- state --------------------------------------------------------------------------------------
  // The window's own visibility flag: true for a docked window on a tab that is not selected.
  bool Visible() const { return !isHidden(); }
  bool Docked() const { return !isWindow(); }
  // Floating and visible, or docked on a tab whose holder is visible.
  bool Shown() const;
  // The page control that holds the window's tab, and the tab page itself; none while floating.
  QTabWidget* DockSite() const;
  QWidget* TabSheet() const;
  // The last floating rectangle (the frame's top-left corner and the window's size, as the settings
  // keep them): kept by resizes while floating, where Undock floats the window.
  QRect WindowPosition;
  // Whether another window may be dropped on this one now (set by FormShow; cleared by a drop).
  bool IsDockSite() const { return dock_site_; }
  // Set by LoadSettings: only then can the window be dragged into a dock site.
  bool DragKindDock() const { return drag_kind_dock_; }
  const DockableTraits& Traits() const { return traits_; }

  // --- docking ------------------------------------------------------------------------------------
  // Docks the window as a new, selected tab of the page control and shows it.
  void DockInto(QTabWidget& pageControl);
  // Takes the window out of its tab (when docked) and floats it at the rectangle, keeping its
  // visibility.
  void FloatAt(const QRect& rect);
  // Floats the window at WindowPosition.
  void Undock();
  // Another window was dropped on this floating one: both become tabs of the dock host, this one
  // first. Nothing while this window is docked, does not take drops, or docking is locked.
  void CMDockClient(TDockableForm& dropped);
  // Takes the window out of its tab without floating it: it is left hidden and unplaced.
  void LeaveTab();
  // Docking by dragging (dock_drag.h): the widget the window would dock into when let go at a screen
  // point (framed while it is dragged; none: nowhere), and the drop itself, false when it does not
  // dock. A pop-up docks into the dock site or the floating pop-up under the point.
  virtual QWidget* DockDragTarget(const QPoint& globalPos) const;
  virtual bool DockDragDrop(const QPoint& globalPos);

  // --- show and refresh ---------------------------------------------------------------------------
  // The show routine: dock-site flag, the docked-tab check, the main window's colour, then
  // RefreshContents(Shown). Runs whenever the window (or its tab) becomes visible.
  void FormShow();
  // An after-drain refresh: RefreshContents(change) unless the window is docked on a tab nobody sees.
  void RefreshAfterChange(DataChange change);
  // The after-drain change waiting for the next display tick (RefreshOnDisplayTick windows), taken
  // with the mark cleared; none when the window is up to date.
  void MarkChanged(DataChange change) { marked_change_ = change; }
  std::optional<DataChange> TakeMarkedChange() { return std::exchange(marked_change_, std::nullopt); }

  // --- settings -----------------------------------------------------------------------------------
  // Without an ini, the file (or the settings file when the name is empty) is read, or written and
  // saved; a given ini is neither saved nor freed.
  virtual void LoadSettings(const IniFile* ini, const QString& fileName);
  virtual void SaveSettings(IniFile* ini, const QString& fileName);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // True while the window reads its settings. Windows that store their settings when hidden store none
  // then: a style change hides them for a moment, and a store would overwrite the docking still to be
  // read.
  bool LoadingSettings() const { return loading_settings_; }
  // Whom the window belongs to while it floats: the owner, or nobody under the "detach" switch.
  QWidget* FloatingOwner() const;
  // A window that keeps its settings its own way says when it can be dragged into a dock site (the
  // frame's settings loader does so for the others).
  void SetDragKindDock() { drag_kind_dock_ = true; }
  // An option item of the window: a named check item whose state the frame saves and restores.
  QAction* AddCheckItem(const char* name, const QString& caption);
  // A named item of the window's pop-up menu, whose shortcut works while the window has the focus; a
  // checkable one is an option item as well.
  QAction* AddMenuItem(QMenu& menu, const char* name, const QString& caption, const QString& shortcut = {},
                       bool checkable = false, bool checked = false);

 private:
  Qt::WindowFlags FloatingFlags() const;
  // The main window's colour as the window's own, with a text colour that reads on it.
  void TakeMainWindowColour();
  void PlaceCascaded();
  QPointer<QWidget> owner_;
  DockableTraits traits_;
  bool dock_site_ = false;
  bool drag_kind_dock_ = false;
  bool loading_settings_ = false;
  std::optional<DataChange> marked_change_;
};

// Takes a pop-up out of its tab, when docked, and deletes it. Nothing for none.
void FreeDockableForm(TDockableForm* form);

// Every pop-up that exists, in creation order.
const QList<TDockableForm*>& DockableForms();

// Runs RefreshAfterChange(change) on every visible pop-up that follows the change, or marks it when it
// refreshes on the display tick. A window with a refreshFailureCaption that fails hands that caption to
// showCaption.
void RefreshDockableForms(DataChange change, const std::function<void(const QString&)>& showCaption);

// A whole session came into the model at once (a restore): every visible pop-up is refreshed as when it
// is shown, whatever changes it follows.
void RefreshVisibleDockableForms(const std::function<void(const QString&)>& showCaption);

// The display tick's share: runs RefreshAfterChange once on every visible pop-up marked since the last
// tick, with the change marked, and clears the marks (a hidden window is refreshed when shown).
void RefreshMarkedDockableForms(const std::function<void(const QString&)>& showCaption);

// Shows, restores or hides a window as the PopUps menu does: a floating window toggles; a window
// docked as a tab is brought forward with the page controls and forms that hold it (never hidden);
// a minimized window is restored. Gives the window (or, when hidden, the main window) the focus.
// Nothing for none.
void TogglePopUpWindow(QWidget* window);

}  // namespace tarvik
