/*
 * Saves a window's layout to an ini and puts it back. Saving runs through SaveForm, which writes
 * docking, position, font and colour, then walks the named controls and hands them one by one to
 * SaveControl. LoadFormLayout takes the same walk through LoadControl, reading values with the
 * present state as the default, so a missing key changes little or nothing. The two sides share no
 * state but the key names, built from object names, and the mark property that stops the walk at
 * nested forms. Saved columns of data grids go to a separate file and are matched by field rather
 * than by position.
 */
#include "common/widgets/form_layout.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include "common/bounded_reads.h"
#include "common/brelvin_timer.h"
#include "common/colours.h"
#include "common/form_layout_values.h"
#include "common/rounding.h"
#include "common/widgets/check_list_box.h"
#include "common/widgets/string_grid.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"

namespace tarvik {

namespace {

// Name of the dynamic property that MarkAsForm sets and IsNestedForm reads. On an unmarked object
// the property is invalid and converts to false, so the class tests decide.
const char kFormMark[] = "tarvikForm";

// Value codes of the settings format.
enum FormStyle { kFormNormal = 0, kFormStayOnTop = 3 };
// Loading tells just kBorderNone from the rest: it switches the frameless hint on, and another
// value switches it off.
enum BorderStyle { kBorderNone = 0, kBorderSizeable = 2, kBorderDialog = 3, kBorderSizeToolWin = 5 };
// There is no code for minimized: SaveForm stores such a window as normal, or as maximized if that
// flag is set as well.
enum WindowStateCode { kStateNormal = 0, kStateMaximized = 2 };
// Bits that add up in one integer: bold and underlined text is stored as 1 + 4 = 5.
enum FontStyleBits { kFontBold = 1, kFontItalic = 2, kFontUnderline = 4, kFontStrikeOut = 8 };
enum AlignCode { kAlignNone = 0, kAlignTop = 1, kAlignLeft = 3 };
constexpr int kAlignmentCentre = 2;

bool IsNestedForm(const QObject& object) {
  return object.property(kFormMark).toBool() || qobject_cast<const QMainWindow*>(&object) ||
         qobject_cast<const QDialog*>(&object);
}

// The object name becomes the ini key or section, so an object without one has nowhere to keep its
// value.
bool IsNamed(const QObject& object) {
  const QString name = object.objectName();
  return !name.isEmpty() && !name.startsWith(QStringLiteral("qt_"));
}

// Goes depth first with a parent ahead of its children, so on loading a container gets its bounds
// before the controls inside it.
void CollectComponents(const QObject& parent, QList<QObject*>& out) {
  for (QObject* child : parent.children()) {
    // Skips the nested form together with everything below it.
    if (IsNestedForm(*child)) continue;
    if (IsNamed(*child)) out.append(child);
    // Unnamed children are entered too; otherwise a named control inside an unnamed container
    // would be missed.
    CollectComponents(*child, out);
  }
}

// The form's own controls in child order, nested forms left out.
QList<QObject*> OwnedComponents(const QWidget& form) {
  QList<QObject*> components;
  CollectComponents(form, components);
  return components;
}

// Compares the exact class on purpose. A qobject_cast to QFrame would also accept labels,
// splitters and item views, which derive from it and are handled by other branches or not at all.
bool IsPanel(const QObject& object) { return object.metaObject() == &QFrame::staticMetaObject; }

int32_t StoredColor(const QColor& color) { return int32_t(QColorToColor(color)); }
QColor ColorFromStored(int32_t value) { return ColorToQColor(TColor(value)); }

// Must use the same bits as ReadFont tests, since the result is both the stored value and the
// default on loading.
int FontStyle(const QFont& font) {
  return (font.bold() ? kFontBold : 0) | (font.italic() ? kFontItalic : 0) |
         (font.underline() ? kFontUnderline : 0) | (font.strikeOut() ? kFontStrikeOut : 0);
}

// pointSize() is -1 for a font sized in pixels; its size is then converted at 96 pixels per inch,
// so 16 pixels give 16 * 72 / 96 = 12 points.
int FontPoints(const QFont& font) {
  return font.pointSize() > 0 ? font.pointSize() : RoundToInt(font.pixelSize() * 72.0 / 96.0);
}

// The text role differs by widget: item views draw with Text, panels and forms with WindowText.
// Saving and loading a widget must pass the same role, or the colour lands where it isn't drawn.
void WriteFont(IniFile& ini, const QString& section, const QWidget& widget, QPalette::ColorRole textRole) {
  const QFont& font = widget.font();
  ini.WriteString(section, QStringLiteral("FontName"), font.family());
  ini.WriteInteger(section, QStringLiteral("FontSize"), FontPoints(font));
  ini.WriteInteger(section, QStringLiteral("FontStyle"), FontStyle(font));
  ini.WriteInteger(section, QStringLiteral("FontColor"), StoredColor(widget.palette().color(textRole)));
}

void ReadFont(const IniFile& ini, const QString& section, QWidget& widget, QPalette::ColorRole textRole) {
  QFont font = widget.font();
  font.setFamily(ini.ReadString(section, QStringLiteral("FontName"), font.family()));
  const int points = ReadFontSize(ini, section, QStringLiteral("FontSize"), FontPoints(font));
  // Qt accepts positive point sizes only, so another value leaves the size alone. Once a size is
  // set, a font that was sized in pixels is sized in points.
  if (points > 0) font.setPointSize(points);
  const int style = ini.ReadInteger(section, QStringLiteral("FontStyle"), FontStyle(font));
  font.setBold(style & kFontBold);
  font.setItalic(style & kFontItalic);
  font.setUnderline(style & kFontUnderline);
  font.setStrikeOut(style & kFontStrikeOut);
  widget.setFont(font);
  const int32_t color =
      ini.ReadInteger(section, QStringLiteral("FontColor"), StoredColor(widget.palette().color(textRole)));
  // Works on a copy so that the other roles stay. setColor without a group sets the active,
  // inactive and disabled colours alike, though the saved value came from the current group.
  QPalette palette = widget.palette();
  palette.setColor(textRole, ColorFromStored(color));
  widget.setPalette(palette);
}

// For a child widget these are coordinates within its parent, so they hold only while it keeps
// that parent.
void WriteBounds(IniFile& ini, const QString& section, const QWidget& widget) {
  ini.WriteInteger(section, QStringLiteral("Top"), widget.y());
  ini.WriteInteger(section, QStringLiteral("Left"), widget.x());
  ini.WriteInteger(section, QStringLiteral("Width"), widget.width());
  ini.WriteInteger(section, QStringLiteral("Height"), widget.height());
}

void ReadBounds(const IniFile& ini, const QString& section, QWidget& widget) {
  const int top = ini.ReadInteger(section, QStringLiteral("Top"), widget.y());
  const int left = ini.ReadInteger(section, QStringLiteral("Left"), widget.x());
  const int width = ini.ReadInteger(section, QStringLiteral("Width"), widget.width());
  const int height = ini.ReadInteger(section, QStringLiteral("Height"), widget.height());
  // A negative stored size becomes 0. The widget's own minimum and maximum size still apply.
  widget.setGeometry(left, top, std::max(width, 0), std::max(height, 0));
}

// --- docking -------------------------------------------------------------------------------------

// The tab widget that shows `page` as one of its pages, or none.
QTabWidget* TabWidgetOf(QWidget* page) {
  // QTabWidget keeps its pages in an internal QStackedWidget, so the way up is page, stack, tab
  // widget. A null page or a parent of another kind ends in null.
  QWidget* stack = page ? page->parentWidget() : nullptr;
  if (!qobject_cast<QStackedWidget*>(stack)) return nullptr;
  return qobject_cast<QTabWidget*>(stack->parentWidget());
}

// Records where the form sits as the name of the dock site and the kind of parent. LoadFormLayout
// reads none of these keys, so loading a layout does not dock anything.
void WriteDocking(const QWidget& form, IniFile& ini, const QString& section) {
  QWidget* parent = form.isWindow() ? nullptr : form.parentWidget();
  ini.WriteBool(section, QStringLiteral("Docked"), parent != nullptr);
  // A free window leaves the two site keys below untouched, so they may still hold an earlier
  // site; Docked has to be checked before they are used.
  if (!parent) return;
  QString site;
  QString parentClass = QString::fromLatin1(parent->metaObject()->className());
  if (IsPanel(*parent)) {
    site = parent->objectName();
    // The settings format has its own class names; the Qt name, QFrame, is replaced here, as for
    // tab pages below.
    parentClass = QStringLiteral("TPanel");
  } else if (QTabWidget* tabs = TabWidgetOf(const_cast<QWidget*>(&form))) {
    // Docked straight into a tab widget: the form is the page itself.
    site = tabs->objectName();
    parentClass = QStringLiteral("TTabSheet");
  } else if (QTabWidget* pageTabs = TabWidgetOf(parent)) {
    // Here the form lies inside a page, so the parent is what the tab widget shows.
    site = pageTabs->objectName();
    parentClass = QStringLiteral("TTabSheet");
  } else {
    // With another kind of parent the site is the grandparent's name, or the parent's own if there
    // is none above it, and the class stays the parent's C++ class name.
    site = parent->parentWidget() ? parent->parentWidget()->objectName() : parent->objectName();
  }
  ini.WriteString(section, QStringLiteral("DockSite"), site);
  ini.WriteString(section, QStringLiteral("DockParentClass"), parentClass);
}

// --- the form's own keys -------------------------------------------------------------------------

int BorderStyleOf(const QWidget& form) {
  // The frameless hint can go with any window type, so it is tested first. The types are values,
  // not single bits: Qt::Tool contains the bits of Qt::Dialog, so they are compared whole under
  // the mask.
  const Qt::WindowFlags flags = form.windowFlags();
  if (flags & Qt::FramelessWindowHint) return kBorderNone;
  if ((flags & Qt::WindowType_Mask) == Qt::Tool) return kBorderSizeToolWin;
  if ((flags & Qt::WindowType_Mask) == Qt::Dialog) return kBorderDialog;
  return kBorderSizeable;
}

// For a maximized or full-screen window this gives the bounds it returns to, so that the
// screen-filling size isn't stored as its normal one.
QRect NormalBounds(const QWidget& form) {
  if (form.isWindow() && (form.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
      form.normalGeometry().isValid()) {
    return form.normalGeometry();
  }
  return QRect(form.pos(), form.size());
}

// The caller chooses the state to store, because the window's present state may be minimized.
void WritePosition(const QWidget& form, IniFile& ini, const QString& section, int rememberedState) {
  const QRect bounds = NormalBounds(form);
  ini.WriteInteger(section, QStringLiteral("Top"), bounds.top());
  ini.WriteInteger(section, QStringLiteral("Left"), bounds.left());
  ini.WriteInteger(section, QStringLiteral("Width"), bounds.width());
  ini.WriteInteger(section, QStringLiteral("Height"), bounds.height());
  const bool onTop = form.windowFlags() & Qt::WindowStaysOnTopHint;
  ini.WriteInteger(section, QStringLiteral("FormStyle"), onTop ? kFormStayOnTop : kFormNormal);
  ini.WriteInteger(section, QStringLiteral("BorderStyle"), BorderStyleOf(form));
  ini.WriteInteger(section, QStringLiteral("WindowState"), rememberedState);
  // The left margin stands for all four; ReadPosition sets the four sides to this one value.
  ini.WriteInteger(section, QStringLiteral("BorderWidth"), form.contentsMargins().left());
}

void SetWindowFlag(QWidget& form, Qt::WindowType flag, bool on) {
  // Returning when nothing changes spares the window being hidden and shown again. The test fits
  // single-bit hints, since any shared bit counts as set.
  if (bool(form.windowFlags() & flag) == on) return;
  const bool visible = form.isVisible();
  form.setWindowFlag(flag, on);
  if (visible) form.show();  // changing a window's flags hides it
}

void ReadPosition(QWidget& form, const IniFile& ini, const QString& section) {
  // Everything is read before anything is applied: the defaults come from the form's flags, state
  // and bounds, which the steps below change.
  const QRect bounds = NormalBounds(form);
  const int top = ini.ReadInteger(section, QStringLiteral("Top"), bounds.top());
  const int left = ini.ReadInteger(section, QStringLiteral("Left"), bounds.left());
  const int width = ini.ReadInteger(section, QStringLiteral("Width"), bounds.width());
  const int height = ini.ReadInteger(section, QStringLiteral("Height"), bounds.height());
  const bool onTop = form.windowFlags() & Qt::WindowStaysOnTopHint;
  const int style =
      ini.ReadInteger(section, QStringLiteral("FormStyle"), onTop ? kFormStayOnTop : kFormNormal);
  const int border = ini.ReadInteger(section, QStringLiteral("BorderStyle"), BorderStyleOf(form));
  const bool maximized = form.windowState() & Qt::WindowMaximized;
  const int state =
      ini.ReadInteger(section, QStringLiteral("WindowState"), maximized ? kStateMaximized : kStateNormal);
  const int borderWidth =
      ini.ReadInteger(section, QStringLiteral("BorderWidth"), form.contentsMargins().left());

  if (form.isWindow()) {
    // Style flags only make sense for a window; a docked form would be torn out of its site.
    SetWindowFlag(form, Qt::WindowStaysOnTopHint, style == kFormStayOnTop);
    SetWindowFlag(form, Qt::FramelessWindowHint, border == kBorderNone);
    // Replaces the whole state, so minimized and full-screen are dropped as well.
    form.setWindowState(state == kStateMaximized ? Qt::WindowMaximized : Qt::WindowNoState);
  }
  // Applies to a docked form too, where the position is relative to its parent.
  form.move(left, top);
  form.resize(std::max(width, 0), std::max(height, 0));
  // A negative width leaves the margins as they are.
  if (borderWidth >= 0) form.setContentsMargins(borderWidth, borderWidth, borderWidth, borderWidth);
}

// Child widgets are left alone, as their position is relative to a parent. The virtual geometry
// spans all screens of the desktop, so a window on a second screen isn't pulled to the first. Only
// the corner is taken over; the size stays.
void KeepFormOnDesktop(QWidget& form) {
  if (!form.isWindow() || !QGuiApplication::primaryScreen()) return;
  const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
  const QRect moved = KeepRectOnDesktop(QRect(form.pos(), form.size()), desktop);
  if (moved.topLeft() != form.pos()) form.move(moved.topLeft());
}

// --- data grids (table views other than StringGrid) ----------------------------------------------

QString ColumnField(const QAbstractItemModel& model, int column) {
  // A model can give a stable field name under Qt::UserRole in its header. Without one the title
  // serves as the field, and a column whose title changes no longer matches its saved layout.
  const QVariant field = model.headerData(column, Qt::Horizontal, Qt::UserRole);
  return field.isValid() ? field.toString() : model.headerData(column, Qt::Horizontal).toString();
}

// A view without a model is refused here because the column code uses the model without checking
// it.
bool IsDataGrid(const QObject& object) {
  const auto* view = qobject_cast<const QTableView*>(&object);
  return view && !qobject_cast<const StringGrid*>(view) && view->model();
}

// --- one control ---------------------------------------------------------------------------------

enum class IniKind { Memory, File };

// The first matching branch wins, so a class has to be tested before any base class that has its
// own branch. LoadControl must keep the same order and keys. An object that fits no branch is
// skipped.
void SaveControl(QObject& object, const QString& formName, IniFile& ini) {
  const QString name = object.objectName();
  if (auto* action = qobject_cast<QAction*>(&object)) {
    SaveMenuStates(*action, ini, formName);
  } else if (auto* check = qobject_cast<QCheckBox*>(&object)) {
    ini.WriteBool(formName, name, check->isChecked());
  } else if (auto* timer = qobject_cast<QTimer*>(&object)) {
    ini.WriteInteger(formName, name, timer->interval());
  } else if (auto* brelvin = qobject_cast<TBrelvinTimer*>(&object)) {
    ini.WriteInteger(formName, name, int32_t(brelvin->Interval()));
  } else if (auto* edit = qobject_cast<QLineEdit*>(&object)) {
    ini.WriteString(formName, name, edit->text());
  } else if (auto* group = qobject_cast<QButtonGroup*>(&object)) {
    // Stores the place in the group's button list, not the button's id, so the order in which
    // buttons join the group must not change. With none checked it is -1.
    ini.WriteInteger(formName, name, int32_t(group->buttons().indexOf(group->checkedButton())));
  } else if (auto* radio = qobject_cast<QRadioButton*>(&object)) {
    ini.WriteBool(formName, name, radio->isChecked());
  } else if (auto* checkList = qobject_cast<CheckListBox*>(&object)) {
    // Clears items that no longer exist. Left in, their keys would come back as items, since
    // LoadCheckList fills an empty list from the section's keys.
    ini.EraseSection(name);
    for (int i = 0; i < checkList->count(); ++i)
      ini.WriteBool(name, checkList->item(i)->text(), checkList->Checked(i));
  } else if (auto* combo = qobject_cast<QComboBox*>(&object)) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items.append(combo->itemText(i));
    ini.WriteString(formName, name + QStringLiteral("_Items"), EncodeComboItems(items));
    ini.WriteString(formName, name + QStringLiteral("_Text"), combo->currentText());
  } else if (auto* grid = qobject_cast<StringGrid*>(&object)) {
    WriteFont(ini, name, *grid, QPalette::Text);
  } else if (auto* splitter = qobject_cast<QSplitter*>(&object)) {
    // The bar's place: the first pane's extent along the splitter.
    const bool vertical = splitter->orientation() == Qt::Vertical;
    // value(0) gives 0 for a splitter without panes. With panes one above the other and a first
    // one 120 high, _Top is 120 and _Left is 0.
    const int first = splitter->sizes().value(0);
    ini.WriteInteger(formName, name + QStringLiteral("_Align"), vertical ? kAlignTop : kAlignLeft);
    ini.WriteInteger(formName, name + QStringLiteral("_Top"), vertical ? first : 0);
    ini.WriteInteger(formName, name + QStringLiteral("_Left"), vertical ? 0 : first);
  } else if (IsPanel(object)) {
    auto& panel = static_cast<QWidget&>(object);
    // The section carries no form name, so two panels of the same name in forms that share an ini
    // would overwrite each other's values. The same goes for the lists and grids.
    WriteBounds(ini, name, panel);
    ini.WriteInteger(name, QStringLiteral("Alignment"), kAlignmentCentre);
    WriteFont(ini, name, panel, QPalette::WindowText);
  } else if (auto* list = qobject_cast<QListWidget*>(&object)) {
    WriteBounds(ini, name, *list);
    ini.WriteInteger(name, QStringLiteral("Align"), kAlignNone);
    WriteFont(ini, name, *list, QPalette::Text);
  } else if (IsDataGrid(object)) {
    auto& grid = static_cast<QTableView&>(object);
    // A grid with no columns or just one is not saved, so its earlier section and column file stay
    // as they were.
    if (grid.model()->columnCount() < 2) return;
    WriteBounds(ini, name, grid);
    ini.WriteInteger(name, QStringLiteral("Align"), kAlignNone);
    WriteFont(ini, name, grid, QPalette::Text);
    const QString fileName = GridColumnFileName(formName, name);
    if (!fileName.isEmpty()) SaveDataGridColumns(grid, fileName);
  }
}

// The section's keys are the item texts. An empty list is filled from them, while a list that has
// items keeps just those and takes over their check states.
void LoadCheckList(CheckListBox& list, const IniFile& ini) {
  const QString section = list.objectName();
  if (list.count() == 0) {
    for (const QString& key : ini.ReadSection(section)) list.AddItem(key);
  }
  for (int i = 0; i < list.count(); ++i) {
    // An item without a key keeps its present state.
    list.SetChecked(i, ini.ReadBool(section, list.item(i)->text(), list.Checked(i)));
  }
}

// Restores the items first and the chosen text after, because the text is looked up among the new
// items.
void LoadCombo(QComboBox& combo, const IniFile& ini, const QString& formName) {
  const QString name = combo.objectName();
  QStringList current;
  for (int i = 0; i < combo.count(); ++i) current.append(combo.itemText(i));
  const auto items =
      DecodeComboItems(ini.ReadString(formName, name + QStringLiteral("_Items"), ComboItemsText(current)));
  // The text shown before the items are replaced is the default: replacing them selects the first.
  const QString shown = combo.currentText();
  if (items) {
    // Silences the signals of clearing and refilling. The block ends with this scope, so the
    // selection made below can still reach the handlers.
    const QSignalBlocker block(combo);
    combo.clear();
    combo.addItems(*items);
  }
  const QString text = ini.ReadString(formName, name + QStringLiteral("_Text"), shown);
  // The index is -1 when the text isn't among the items: nothing is selected then, though an
  // editable box still shows the text.
  const int index = combo.findText(text, Qt::MatchExactly);
  combo.setCurrentIndex(index);
  if (combo.isEditable()) combo.setEditText(text);
}

// Moves the first bar by sharing the room of the first two panes anew; further panes keep their
// sizes. Fewer than two panes have no bar to move.
void LoadSplitter(QSplitter& splitter, const IniFile& ini, const QString& formName) {
  const QString name = splitter.objectName();
  const bool vertical = splitter.orientation() == Qt::Vertical;
  QList<int> sizes = splitter.sizes();
  if (sizes.size() < 2) return;
  const int total = sizes[0] + sizes[1];
  const int first = vertical ? ini.ReadInteger(formName, name + QStringLiteral("_Top"), sizes[0])
                             : ini.ReadInteger(formName, name + QStringLiteral("_Left"), sizes[0]);
  // Keeps the bar within the two panes. With 200 and 300 the total is 500: a stored 120 gives 120
  // and 380, a stored 600 gives 500 and 0. The inner max keeps the upper bound from falling below
  // the lower, which std::clamp requires.
  sizes[0] = std::clamp(first, 0, std::max(total, 0));
  sizes[1] = total - sizes[0];
  splitter.setSizes(sizes);
}

void LoadDataGrid(QTableView& grid, const IniFile& ini, const QString& formName) {
  const QString name = grid.objectName();
  const QString fileName = GridColumnFileName(formName, name);
  // Without a column file the grid is left entirely alone, bounds and font included.
  if (fileName.isEmpty() || !QFile::exists(fileName)) return;
  ReadBounds(ini, name, grid);
  ReadFont(ini, name, grid, QPalette::Text);
  if (!LoadDataGridColumns(grid, fileName)) {
    ShowMessage(name + QStringLiteral(" grid cannot be restored. Error loading ") + formName + u'_' + name +
                QStringLiteral(".dbg"));
    // With the file gone, the next load stops at the check above instead of showing the message
    // again. Bounds and font read before the failure stay applied.
    QFile::remove(fileName);
  }
}

void LoadControl(QObject& object, const QString& formName, const IniFile& ini) {
  const QString name = object.objectName();
  if (auto* action = qobject_cast<QAction*>(&object)) {
    // The form's section is read second, with the state set by the "Menu" section as its default,
    // so the form's own value wins wherever both have one.
    LoadMenuStates(*action, ini, QStringLiteral("Menu"));
    LoadMenuStates(*action, ini, formName);
  } else if (auto* check = qobject_cast<QCheckBox*>(&object)) {
    const QSignalBlocker block(check);  // loading must not run its handler
    check->setChecked(ini.ReadBool(formName, name, check->isChecked()));
  } else if (auto* timer = qobject_cast<QTimer*>(&object)) {
    // A negative interval becomes 0, which QTimer accepts; the branch below leaves its timer
    // unchanged for 0 or less.
    timer->setInterval(std::max(ini.ReadInteger(formName, name, timer->interval()), 0));
  } else if (auto* brelvin = qobject_cast<TBrelvinTimer*>(&object)) {
    const int32_t interval = ini.ReadInteger(formName, name, int32_t(brelvin->Interval()));
    if (interval > 0) brelvin->SetInterval(uint32_t(interval));
  } else if (auto* edit = qobject_cast<QLineEdit*>(&object)) {
    // Signals are not blocked here, so a changed text runs the handlers of textChanged.
    edit->setText(ini.ReadString(formName, name, edit->text()));
  } else if (auto* group = qobject_cast<QButtonGroup*>(&object)) {
    const QList<QAbstractButton*> buttons = group->buttons();
    const int index = ini.ReadInteger(formName, name, int32_t(buttons.indexOf(group->checkedButton())));
    // Both -1, stored when no button was checked, and a place past the end leave the present
    // choice.
    if (index >= 0 && index < buttons.size()) buttons[index]->setChecked(true);
  } else if (auto* radio = qobject_cast<QRadioButton*>(&object)) {
    // Qt ignores unchecking the checked button of an exclusive set. If A is checked and B was
    // saved as checked, A's false does nothing and B's true then unchecks A.
    radio->setChecked(ini.ReadBool(formName, name, radio->isChecked()));
  } else if (auto* checkList = qobject_cast<CheckListBox*>(&object)) {
    LoadCheckList(*checkList, ini);
  } else if (auto* combo = qobject_cast<QComboBox*>(&object)) {
    LoadCombo(*combo, ini, formName);
  } else if (auto* grid = qobject_cast<StringGrid*>(&object)) {
    ReadFont(ini, name, *grid, QPalette::Text);
  } else if (auto* splitter = qobject_cast<QSplitter*>(&object)) {
    LoadSplitter(*splitter, ini, formName);
  } else if (IsPanel(object)) {
    auto& panel = static_cast<QWidget&>(object);
    ReadBounds(ini, name, panel);
    ReadFont(ini, name, panel, QPalette::WindowText);
  } else if (auto* list = qobject_cast<QListWidget*>(&object)) {
    ReadBounds(ini, name, *list);
    ReadFont(ini, name, *list, QPalette::Text);
  } else if (IsDataGrid(object)) {
    LoadDataGrid(static_cast<QTableView&>(object), ini, formName);
  }
}

// The common path of all the saving functions. It fills the ini but doesn't write it out;
// SaveFormLayout does that afterwards. The kind decides just whether the Visible key is written,
// and LoadFormLayout doesn't read that key.
void SaveForm(QWidget& form, IniFile& ini, const QString& section, bool withPosition, IniKind kind) {
  WriteDocking(form, ini, section);
  const bool maximized = form.windowState() & Qt::WindowMaximized;
  const bool minimized = form.windowState() & Qt::WindowMinimized;
  if (withPosition) WritePosition(form, ini, section, maximized ? kStateMaximized : kStateNormal);
  WriteFont(ini, section, form, QPalette::WindowText);
  ini.WriteInteger(section, QStringLiteral("Color"), StoredColor(form.palette().color(QPalette::Window)));
  if (kind == IniKind::Memory) ini.WriteBool(section, QStringLiteral("Visible"), form.isVisible());
  for (QObject* component : OwnedComponents(form)) SaveControl(*component, section, ini);
  // A minimized window is remembered as normal and comes back normal.
  if (minimized) form.setWindowState(form.windowState() & ~Qt::WindowMinimized);
}

// An action without a menu gives an empty list, which ends the recursion in the menu functions.
QList<QAction*> SubActions(const QAction& action) {
  return action.menu() ? action.menu()->actions() : QList<QAction*>();
}

}  // namespace

// Lists the columns in the model's order and records the place on screen as Order. The grid must
// have a model.
QList<GridColumnLayout> DataGridColumns(const QTableView& grid) {
  const QAbstractItemModel& model = *grid.model();
  const QHeaderView& header = *grid.horizontalHeader();
  QList<GridColumnLayout> columns;
  for (int column = 0; column < model.columnCount(); ++column) {
    columns.append({ColumnField(model, column), model.headerData(column, Qt::Horizontal).toString(),
                    header.sectionSize(column), !header.isSectionHidden(column), header.visualIndex(column)});
  }
  return columns;
}

// Works in two passes: the first sets width and visibility and collects the saved columns the
// model still has, the second moves them into place. Saved fields unknown to the model are
// skipped.
void ApplyDataGridColumns(QTableView& grid, const QList<GridColumnLayout>& columns) {
  const QAbstractItemModel& model = *grid.model();
  QHeaderView& header = *grid.horizontalHeader();
  QList<const GridColumnLayout*> byOrder;
  for (const GridColumnLayout& saved : columns) {
    for (int column = 0; column < model.columnCount(); ++column) {
      if (ColumnField(model, column) != saved.Field) continue;
      header.resizeSection(column, saved.Width);
      header.setSectionHidden(column, !saved.Visible);
      byOrder.append(&saved);
      break;
    }
  }
  // Sorting by the saved place closes the gaps left by missing columns; equal places keep the
  // order of the list.
  std::stable_sort(byOrder.begin(), byOrder.end(),
                   [](const GridColumnLayout* a, const GridColumnLayout* b) { return a->Order < b->Order; });
  int visual = 0;
  for (const GridColumnLayout* saved : byOrder) {
    for (int column = 0; column < model.columnCount(); ++column) {
      if (ColumnField(model, column) != saved->Field) continue;
      // Fills the places from the left, which pushes columns absent from the saved list to the
      // right. With A, B, C shown and C saved at 0 and A at 2, C moves to 0 and A to 1, and B ends
      // up last.
      header.moveSection(header.visualIndex(column), visual++);
      break;
    }
  }
}

bool SaveDataGridColumns(const QTableView& grid, const QString& fileName) {
  return WriteGridColumnFile(fileName, DataGridColumns(grid));
}

bool LoadDataGridColumns(QTableView& grid, const QString& fileName) {
  const auto columns = ReadGridColumnFile(fileName);
  // A file that can't be read leaves the grid's columns untouched.
  if (!columns) return false;
  ApplyDataGridColumns(grid, *columns);
  return true;
}

// Mark a widget before the form around it is saved or loaded, or its controls are taken for that
// form's own.
void MarkAsForm(QWidget& form) { form.setProperty(kFormMark, true); }

bool SaveFormLayout(QWidget& form, IniFile& ini, bool withPosition) {
  WriteFormLayout(form, ini, {}, withPosition);
  return ini.UpdateFile();
}

void WriteFormLayout(QWidget& form, IniFile& ini, const QString& section, bool withPosition) {
  // The default section is chosen here, so SaveFormLayout can pass an empty one.
  SaveForm(form, ini, section.isEmpty() ? form.objectName() : section, withPosition, IniKind::Memory);
}

void SaveFormLayoutToIniFile(QWidget& form, IniFile& ini) {
  SaveForm(form, ini, form.objectName(), true, IniKind::File);
}

void KeepOnDesktop(QWidget& form) { KeepFormOnDesktop(form); }

// Fits the framed rectangle, then takes the frame off again. If the frame adds 8 by 38, a size of
// 800 by 600 is fitted as 808 by 638; cut to 808 by 600, it leaves 800 by 562 for the contents.
void ResizeOnItsScreen(QWidget& window, const QSize& size) {
  const QScreen* screen = window.screen();
  // A child widget, or a window without a screen, just takes the size.
  if (!window.isWindow() || !screen) {
    window.resize(size);
    return;
  }
  // The frame (title bar and borders) takes room on the screen too.
  const QSize frame = window.frameGeometry().size() - window.geometry().size();
  const QRect fitted =
      FitRectOnScreen(QRect(window.frameGeometry().topLeft(), size + frame), screen->availableGeometry());
  // resize() counts without the frame while move() places the frame's corner, hence the
  // subtraction here and not below.
  window.resize(fitted.size() - frame);
  window.move(fitted.topLeft());
}

void KeepOnItsScreen(QWidget& window) { ResizeOnItsScreen(window, window.size()); }

void LimitHeightToWorkArea(QWidget& window) {
  // The limit is worked out once, for the present screen; a window that moves to another screen
  // keeps it until the next call.
  if (const QScreen* screen = window.screen())
    window.setMaximumHeight(screen->availableGeometry().height() + 15);
}

void LoadFormLayout(QWidget& form, const IniFile& ini, const QString& formSection) {
  const QString section = formSection.isEmpty() ? form.objectName() : formSection;
  ReadPosition(form, ini, section);
  // The form's font and colours come before its controls, because children inherit them and a
  // control without stored keys defaults to what it has at that moment.
  ReadFont(ini, section, form, QPalette::WindowText);
  QPalette palette = form.palette();
  palette.setColor(QPalette::Window,
                   ColorFromStored(ini.ReadInteger(section, QStringLiteral("Color"),
                                                   StoredColor(palette.color(QPalette::Window)))));
  form.setPalette(palette);
  if (form.windowState() & Qt::WindowMinimized)
    form.setWindowState(form.windowState() & ~Qt::WindowMinimized);
  // Has to follow ReadPosition, as it corrects the position just loaded, for instance one on a
  // screen that is no longer connected.
  KeepFormOnDesktop(form);
  // The list is complete before the first control is loaded, so objects created during loading are
  // not visited.
  for (QObject* component : OwnedComponents(form)) LoadControl(*component, section, ini);
}

// A menu passes its actions on one by one; an object that is neither a menu nor an action is
// ignored.
void SaveMenuStates(QObject& menu, IniFile& ini, const QString& section) {
  if (auto* popup = qobject_cast<QMenu*>(&menu)) {
    for (QAction* action : popup->actions()) SaveMenuStates(*action, ini, section);
    return;
  }
  auto* action = qobject_cast<QAction*>(&menu);
  if (!action) return;
  // An action that can't be checked is written as false. Unnamed ones write nothing, but their
  // submenus are still entered.
  if (IsNamed(*action)) ini.WriteBool(section, action->objectName(), action->isChecked());
  for (QAction* sub : SubActions(*action)) SaveMenuStates(*sub, ini, section);
}

void LoadMenuStates(QObject& menu, const IniFile& ini, const QString& section) {
  if (auto* popup = qobject_cast<QMenu*>(&menu)) {
    for (QAction* action : popup->actions()) LoadMenuStates(*action, ini, section);
    return;
  }
  auto* action = qobject_cast<QAction*>(&menu);
  if (!action) return;
  if (IsNamed(*action)) {
    const bool checked = ini.ReadBool(section, action->objectName(), action->isChecked());
    // A stored value can't make an action checkable. A change of state emits toggled, though not
    // triggered.
    if (action->isCheckable()) action->setChecked(checked);
  }
  for (QAction* sub : SubActions(*action)) LoadMenuStates(*sub, ini, section);
}

void SaveGridColumns(const StringGrid& grid, IniFile& ini) {
  const QString section = grid.objectName();
  for (int col = 0; col < grid.ColCount(); ++col) {
    const QString prefix = QStringLiteral("Col_%1_").arg(col);
    ini.WriteString(section, prefix + QStringLiteral("Name"), grid.Cell(col, 0));
    ini.WriteInteger(section, prefix + QStringLiteral("Width"), grid.ColWidth(col));
  }
}

void LoadGridColumns(StringGrid& grid, const IniFile& ini) {
  const QString section = grid.objectName();
  // Columns are matched by number, not by name: keys for column 5 are ignored by a grid of three
  // columns.
  for (int col = 0; col < grid.ColCount(); ++col) {
    const QString prefix = QStringLiteral("Col_%1_").arg(col);
    grid.SetCell(col, 0, ini.ReadString(section, prefix + QStringLiteral("Name"), grid.Cell(col, 0)));
    grid.SetColWidth(col, ini.ReadInteger(section, prefix + QStringLiteral("Width"), grid.ColWidth(col)));
  }
}

}  // namespace tarvik
