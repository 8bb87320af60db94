/*
 * Moves a pop-up between floating and a tab page, keeps its place in the settings and refreshes
 * its contents when data changes. WindowPosition holds the floating rectangle while the window is
 * docked; DockInto and FloatAt switch between the two states, and both use LeaveTab to give up an
 * old tab. Each form enters itself in one shared list, which the refresh functions at the end
 * walk. A form on a hidden tab page skips refreshes and catches up in FormShow when its page is
 * shown.
 */
#include "common/widgets/dockable_form.h"

#include <QAction>
#include <QFrame>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>
#include <optional>

#include "common/colours.h"
#include "common/form_layout_values.h"
#include "common/install_location.h"
#include "common/program_log.h"
#include "common/widgets/dock_drag.h"
#include "common/widgets/dock_host_form.h"
#include "common/widgets/dock_site.h"
#include "common/widgets/docking.h"
#include "common/widgets/form_layout.h"
#include "common/widgets/menu_command.h"
#include "platform/ini_file.h"

namespace tarvik {

namespace {

// Where a pop-up floats when it never had a rectangle of its own.
const QRect kDefaultRect(100, 100, 480, 320);

// The list does not own the forms: the constructor adds a pointer and the destructor takes it out.
QList<TDockableForm*>& OpenForms() {
  static QList<TDockableForm*> forms;
  return forms;
}

// Compares the exact class, so widgets derived from QFrame, such as QLabel or QStackedWidget, do
// not count as panels.
bool IsPanel(const QWidget& widget) { return widget.metaObject() == &QFrame::staticMetaObject; }

// A window's place as its settings keep it: the frame's top-left corner and the window's size.
QRect Bounds(const QWidget& window) { return QRect(window.pos(), window.size()); }

void BringFormForward(QWidget& form) {
  form.show();
  if (form.isMinimized()) form.showNormal();
  form.raise();
}

}  // namespace

TDockableForm::TDockableForm(QWidget* owner, const QString& name, const QString& caption,
                             DockableTraits traits)
    : QWidget(nullptr), owner_(owner), traits_(traits) {
  setObjectName(name);
  setWindowTitle(caption);
  MarkAsForm(*this);
  // FloatingOwner and FloatingFlags read owner_ and traits_, which are not set yet when the base
  // constructor runs, so the parent is given here.
  setParent(FloatingOwner(), FloatingFlags());
  // MainForm has to be set before a form is built if the form is to follow later palette changes.
  if (QWidget* main = Docking().MainForm) main->installEventFilter(this);
  move(kDefaultRect.topLeft());
  resize(kDefaultRect.size());
  // The default is no place of the window's own: shown as it is, the window opens cascaded.
  setAttribute(Qt::WA_Moved, false);
  WindowPosition = Bounds(*this);
  OpenForms().append(this);
}

TDockableForm::~TDockableForm() { OpenForms().removeOne(this); }

bool TDockableForm::Follows(DataChange) const { return false; }
void TDockableForm::RefreshContents(DataChange) {}
QString TDockableForm::SettingsSection() const { return objectName(); }
void TDockableForm::LoadOwnSettings(const IniFile&, const QString&) {}
void TDockableForm::SaveOwnSettings(IniFile&, const QString&) const {}
// False means that the site was not handled here, and LoadSettings then looks for a page control
// of that name.
bool TDockableForm::DockAtSite(const QString&, int) { return false; }

// With no parent the window is independent of its owner: it is not kept above it, and Qt does not
// delete it along with it.
QWidget* TDockableForm::FloatingOwner() const {
  const bool detached = traits_.detachStyle && DetachSwitch() &&
                        (!traits_.detachNeedsSecondParameter || CommandLineParams().size() > 1);
  return detached ? nullptr : owner_.data();
}

QAction* TDockableForm::AddCheckItem(const char* name, const QString& caption) {
  auto* item = new QAction(caption, this);
  item->setObjectName(name);
  item->setCheckable(true);
  return item;
}

QAction* TDockableForm::AddMenuItem(QMenu& menu, const char* name, const QString& caption,
                                    const QString& shortcut, bool checkable, bool checked) {
  QAction* item = AddMenuCommand(this, &menu, name, caption, QKeySequence(shortcut));
  item->setCheckable(checkable);
  item->setChecked(checked);
  return item;
}

Qt::WindowFlags TDockableForm::FloatingFlags() const {
  Qt::WindowFlags flags = Qt::Window;
  if (traits_.stayOnTop) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

// A docked window goes by its tab page, so one on a background tab does not count as shown.
bool TDockableForm::Shown() const {
  if (!Docked()) return isVisible();
  return parentWidget()->isVisible();
}

QTabWidget* TDockableForm::DockSite() const { return Docked() ? PageControlOf(parentWidget()) : nullptr; }

QWidget* TDockableForm::TabSheet() const { return DockSite() ? parentWidget() : nullptr; }

void TDockableForm::DockInto(QTabWidget& pageControl) {
  if (DockSite() == &pageControl) {
    pageControl.setCurrentWidget(TabSheet());
    show();
    return;
  }
  // Must come before the new parent is set, so that the old site hears of the leaving and the old
  // page is removed.
  LeaveTab();
  auto* sheet = new QWidget;
  auto* layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(0, 0, 0, 0);
  // Changing the parent hides a widget, hence the show() below. Qt::Widget drops the window flags
  // it had while floating.
  setParent(sheet, Qt::Widget);
  layout->addWidget(this);
  pageControl.setCurrentIndex(pageControl.addTab(sheet, windowTitle()));
  show();
  // Called last, when the window is on its tab and shown. Choosing the same page control again
  // returns earlier and does not count as a drop.
  if (TDockSite* site = TDockSite::Of(&pageControl)) site->DockDrop(*this);
}

void TDockableForm::LeaveTab() {
  QWidget* sheet = TabSheet();
  if (!sheet) {
    if (Docked()) setParent(nullptr);  // docked in something other than a page control
    return;
  }
  QTabWidget* pageControl = DockSite();
  if (TDockSite* site = TDockSite::Of(pageControl)) site->UnDock(*this);
  // removeTab takes the page off the control but does not delete it. The window has to lose its
  // parent before the sheet is deleted, or it would be destroyed with the sheet.
  pageControl->removeTab(pageControl->indexOf(sheet));
  setParent(nullptr);
  sheet->deleteLater();
}

void TDockableForm::FloatAt(const QRect& rect) {
  // Read first, because the change of parent below hides the window; the last line puts the state
  // back.
  const bool visible = Visible();
  if (Docked()) {
    LeaveTab();
    // LeaveTab leaves the window without a parent and without its floating flags, so both are
    // given again.
    setParent(FloatingOwner(), FloatingFlags());
  }
  const QRect place = rect.isEmpty() ? kDefaultRect : rect;
  move(place.topLeft());
  resize(place.size());
  // Has to follow move(), which sets the attribute itself. An empty rectangle gives the default
  // place, which is not the window's own, so the next show cascades it.
  setAttribute(Qt::WA_Moved, !rect.isEmpty());
  WindowPosition = Bounds(*this);
  setVisible(visible);
}

void TDockableForm::Undock() { FloatAt(WindowPosition); }

QWidget* TDockableForm::DockDragTarget(const QPoint& globalPos) const {
  const DockTarget target = DockTargetAt(globalPos, *this);
  return target.pageControl ? static_cast<QWidget*>(target.pageControl)
                            : static_cast<QWidget*>(target.window);
}

// The target is looked up afresh, so the drop goes by the point given here and not by the frame
// last drawn.
bool TDockableForm::DockDragDrop(const QPoint& globalPos) {
  return DropOn(*this, DockTargetAt(globalPos, *this));
}

void TDockableForm::CMDockClient(TDockableForm& dropped) {
  if (!traits_.acceptsDrops || Docked() || DockingLocked() || &dropped == this) return;
  dock_site_ = false;
  TfrmDockHost& host = DockHost();
  // An empty host opens at this window's place and size, read before docking changes them; a host
  // that already has tabs stays where it is.
  if (host.pgPageControl->count() == 0) {
    host.move(pos());
    host.resize(size());
  }
  DockInto(*host.pgPageControl);
  // Docked second, so the dropped window gets the later tab and ends up as the current one.
  dropped.DockInto(*host.pgPageControl);
  host.show();
}

void TDockableForm::FormShow() {
  dock_site_ = !Docked() && !DockingLocked();
  // A page that is not visible needs no contents yet; this runs again when the page is shown.
  if (Docked() && !parentWidget()->isVisible()) return;
  TakeMainWindowColour();
  RefreshContents(DataChange::Shown);
}

void TDockableForm::TakeMainWindowColour() {
  const QWidget* main = Docking().MainForm;
  if (!main) return;
  const QColor window = main->palette().color(QPalette::Window);
  const TColor text = QColorToColor(QGuiApplication::palette().color(QPalette::WindowText));
  QPalette colours = palette();
  colours.setColor(QPalette::Window, window);
  // The theme's text colour where it reads on that colour, else one that does.
  colours.setColor(QPalette::WindowText, ColorToQColor(ReadableFontColor(QColorToColor(window), text)));
  setPalette(colours);
}

bool TDockableForm::eventFilter(QObject* watched, QEvent* event) {
  // A theme switched while the window is open: it takes the main window's new colour at once.
  if (watched == Docking().MainForm && event->type() == QEvent::PaletteChange) TakeMainWindowColour();
  // The event is only watched, never swallowed, so the main window still handles it.
  return QWidget::eventFilter(watched, event);
}

void TDockableForm::RefreshAfterChange(DataChange change) {
  // Nothing is lost by skipping: when the page comes to the front, FormShow refreshes the contents
  // with DataChange::Shown.
  if (Docked() && !parentWidget()->isVisible()) return;
  RefreshContents(change);
}

void TDockableForm::LoadSettings(const IniFile* given, const QString& fileName) {
  std::optional<IniFile> own;
  // A file passed in by the caller wins over fileName, and an empty fileName stands for the
  // program's settings file.
  if (!given) own.emplace(fileName.isEmpty() ? SettingsFileToRead() : fileName);
  const IniFile& ini = given ? *given : *own;
  const QString section = SettingsSection();
  // The rollback restores the flag on each way out, including the early return after DockAtSite.
  const QScopedValueRollback loading(loading_settings_, true);
  // Taken before LoadFormLayout, which can move and resize the window and so change
  // WindowPosition, the fallback for missing keys.
  const QRect saved(ini.ReadInteger(section, QStringLiteral("Left"), WindowPosition.x()),
                    ini.ReadInteger(section, QStringLiteral("Top"), WindowPosition.y()),
                    ini.ReadInteger(section, QStringLiteral("Width"), WindowPosition.width()),
                    ini.ReadInteger(section, QStringLiteral("Height"), WindowPosition.height()));
  // Only a stored place counts as the window's own; reading the layout moves it in any case.
  const bool placed = testAttribute(Qt::WA_Moved) || ini.ValueExists(section, QStringLiteral("Left"));
  LoadFormLayout(*this, ini, section);
  setAttribute(Qt::WA_Moved, placed);
  LoadOwnSettings(ini, section);
  // Until this is set, moveEvent ignores moves, so a window cannot be docked by dragging before
  // its settings are loaded.
  drag_kind_dock_ = true;
  // A docked window's own geometry is that of its tab page, so the stored rectangle is kept for
  // later floating; a floating window already stands where the layout put it.
  if (!saved.isEmpty()) WindowPosition = Docked() ? saved : Bounds(*this);
  if (ini.ReadBool(section, QStringLiteral("Docked"), false)) {
    const QString site = ini.ReadString(section, QStringLiteral("DockSite"), {});
    if (DockAtSite(site, saved.width())) return;
    if (QTabWidget* pageControl = PageControlNamed(site)) DockInto(*pageControl);
  } else if (Docked()) {
    // Floats at WindowPosition, which has just taken the stored rectangle. FloatAt keeps the old
    // visibility, so the stored one is applied after it.
    Undock();
    setVisible(ini.ReadBool(section, QStringLiteral("Visible"), false));
  }
}

void TDockableForm::SaveSettings(IniFile* given, const QString& fileName) {
  std::optional<IniFile> own;
  if (!given) own.emplace(fileName.isEmpty() ? SettingsFileToWrite() : fileName);
  IniFile& ini = given ? *given : *own;
  const QString section = SettingsSection();
  // Runs before the docked branch so that the floating rectangle written there is what remains in
  // the section.
  WriteFormLayout(*this, ini, section, true);
  if (Docked()) {
    // A docked window keeps its floating rectangle and style, so that it floats where it was after
    // a restart too.
    ini.WriteInteger(section, QStringLiteral("Left"), WindowPosition.x());
    ini.WriteInteger(section, QStringLiteral("Top"), WindowPosition.y());
    ini.WriteInteger(section, QStringLiteral("Width"), WindowPosition.width());
    ini.WriteInteger(section, QStringLiteral("Height"), WindowPosition.height());
  }
  SaveOwnSettings(ini, section);
  ini.WriteBool(section, QStringLiteral("Visible"), Visible());
  // A file given by the caller is left for the caller to write out.
  if (own) own->UpdateFile();
}

void TDockableForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A window given no place (none stored, none set by a command or the code) opens cascaded.
  if (!Docked() && !testAttribute(Qt::WA_Moved)) PlaceCascaded();
  FormShow();
}

void TDockableForm::PlaceCascaded() {
  const QWidget* main = Docking().MainForm;
  const QScreen* monitor = main ? main->screen() : screen();
  if (!monitor) return;
  static int step = 0;
  // The step is shared by all forms and runs from 1 to 10: 0 gives 1, 9 gives 10, and 10 starts
  // again at 1.
  step = step % 10 + 1;
  const QRect owner = main ? main->frameGeometry() : monitor->availableGeometry();
  const QRect place = CascadedRect(owner, size(), step, monitor->availableGeometry());
  // move() also marks the window as placed, so later shows leave it where it is.
  move(place.topLeft());
  resize(place.size());
}

void TDockableForm::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A spontaneous hide, such as minimising, is not the program closing the window, and a docked
  // window has no floating place to record.
  if (event->spontaneous() || Docked()) return;
  // Only the place is taken: the size stays as the last resize left it.
  WindowPosition.moveTopLeft(pos());
  FocusMainForm();
}

void TDockableForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Sizes taken while docked belong to the tab page and must not replace the floating rectangle.
  if (!Docked()) WindowPosition = Bounds(*this);
}

void TDockableForm::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // Only moves reported by the window system can be a drag by the user; TrackDockDrag also checks
  // that the mouse is on the title bar before it starts one.
  if (!Docked() && drag_kind_dock_ && event->spontaneous()) TrackDockDrag(*this);
}

void TDockableForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowTitleChange || !DockSite()) return;
  DockSite()->setTabText(DockSite()->indexOf(TabSheet()), windowTitle());
}

void FreeDockableForm(TDockableForm* form) {
  if (!form) return;
  // Leaving first removes the tab page, which would otherwise stay behind empty, and lets the
  // site's UnDock see a window that is still whole.
  form->LeaveTab();
  delete form;
}

// This is the live list, which changes as forms are built and destroyed; a caller that may cause
// either has to walk a copy.
const QList<TDockableForm*>& DockableForms() { return OpenForms(); }

namespace {

// A refresh may open or close windows: the walks go over a copy, and skip windows gone meanwhile.
QList<QPointer<TDockableForm>> OpenFormsNow() {
  QList<QPointer<TDockableForm>> forms;
  for (TDockableForm* form : OpenForms()) forms.append(form);
  return forms;
}

void RefreshGuarded(TDockableForm& form, DataChange change,
                    const std::function<void(const QString&)>& showCaption) {
  const QString failure = form.Traits().refreshFailureCaption;
  // Without a failure caption an exception passes through and ends the caller's walk; with one, a
  // std::exception is reported and the next window still gets its turn.
  if (failure.isEmpty()) {
    form.RefreshAfterChange(change);
    return;
  }
  try {
    form.RefreshAfterChange(change);
  } catch (const std::exception&) {
    showCaption(failure);
    ReportProblem(form.objectName(), failure + QStringLiteral(" (") + form.windowTitle() +
                                         QStringLiteral("): ") + CurrentErrorText());
  }
}

}  // namespace

void RefreshDockableForms(DataChange change, const std::function<void(const QString&)>& showCaption) {
  for (const QPointer<TDockableForm>& form : OpenFormsNow()) {
    if (!form || !form->Visible() || !form->Follows(change)) continue;
    // These windows are only marked here, and RefreshMarkedDockableForms does the work later.
    if (form->Traits().refreshOnDisplayTick) {
      form->MarkChanged(change);
    } else {
      RefreshGuarded(*form, change, showCaption);
    }
  }
}

void RefreshVisibleDockableForms(const std::function<void(const QString&)>& showCaption) {
  for (const QPointer<TDockableForm>& form : OpenFormsNow()) {
    // Follows is not asked: each visible window refreshes as if it had just been shown.
    if (form && form->Visible()) RefreshGuarded(*form, DataChange::Shown, showCaption);
  }
}

void RefreshMarkedDockableForms(const std::function<void(const QString&)>& showCaption) {
  for (const QPointer<TDockableForm>& form : OpenFormsNow()) {
    if (!form) continue;
    const std::optional<DataChange> change = form->TakeMarkedChange();
    // A window hidden since it was marked is passed over; FormShow refreshes it when it is next
    // shown.
    if (change && form->Visible()) RefreshGuarded(*form, *change, showCaption);
  }
}

void TogglePopUpWindow(QWidget* window) {
  if (!window) return;
  // isHidden tells the widget's own state, whatever its parents do: a window on a background tab
  // is not hidden although it cannot be seen.
  if (!window->isHidden() && window->isMinimized()) {
    window->showNormal();
    window->raise();
    return;
  }
  if (window->isWindow()) {
    window->setVisible(window->isHidden());
  } else {
    // Climbs from a docked window outwards, opening what holds it. In the dock host, its tab is
    // made visible and current, then the host is brought forward. This path opens the window and
    // does not toggle it, except inside a plain panel, where it toggles and the climb stops.
    for (QWidget* holder = window->parentWidget(); holder;) {
      if (QTabWidget* pageControl = PageControlOf(holder)) {
        pageControl->tabBar()->setTabVisible(pageControl->indexOf(holder), true);
        pageControl->setCurrentWidget(holder);
        holder->show();
        holder = pageControl->parentWidget();
      } else if (IsPanel(*holder)) {
        window->setVisible(window->isHidden());
        break;
      } else if (holder->isWindow()) {
        BringFormForward(*holder);
        window->show();
        holder = holder->parentWidget();
      } else {
        holder = holder->parentWidget();
      }
    }
  }
  // A window that ended up open takes the focus; one that was toggled away hands it to the main
  // window.
  if (!window->isHidden()) {
    window->activateWindow();
    window->setFocus();
  } else {
    FocusMainForm();
  }
}

}  // namespace tarvik
