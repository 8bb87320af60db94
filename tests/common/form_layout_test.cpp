/*
 * Checks that the layout of a window survives the trip through an ini file and a column file, from
 * the text and geometry helpers up to whole forms. TestForm supplies a window with several kinds
 * of control; a test saves one and loads into a second, or writes keys by hand and then loads.
 * Object names tie the two sides together, as they serve as ini sections, keys and parts of the
 * column file's name. The column files live under the global DataFolder, which the tests point at
 * a temporary folder and clear again.
 */
#include "common/widgets/form_layout.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "common/form_layout_values.h"
#include "common/install_location.h"
#include "common/widgets/check_list_box.h"
#include "common/widgets/string_grid.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"

namespace tarvik {
namespace {

// --- window-free pieces --------------------------------------------------------------------------

TEST(ComboItemsTest, StoredListsReadBackByTheirForm) {
  // In "A,B<CRLF>" the comma makes it a comma list, so the mark stays as text in the last item. A
  // leading comma does not: ",A<CRLF>B<CRLF>" is split at the marks and keeps its comma. Blank
  // text gives no list at all, which differs from an empty one.
  struct Case {
    const char* name;
    QString stored;
    std::optional<QStringList> items;
  } cases[] = {
      {"escaped list", EncodeComboItems({"A", "B"}), QStringList{"A", "B"}},
      {"older comma list", "X,Y,Z", QStringList{"X", "Y", "Z"}},
      {"comma list with closing escape", "A,B<CRLF>", QStringList{"A", "B<CRLF>"}},
      {"blank keeps the items", "  \t", std::nullopt},
      {"unstored items split at commas", ComboItemsText({"A", "B,C"}), QStringList{"A", "B", "C"}},
      {"comma first is no comma list", ",A<CRLF>B<CRLF>", QStringList{",A", "B"}},
  };
  EXPECT_EQ(EncodeComboItems({"A", "B"}), QStringLiteral("A<CRLF>B<CRLF>"));
  for (const Case& c : cases) EXPECT_EQ(DecodeComboItems(c.stored), c.items) << c.name;
}

TEST(KeepOnDesktopTest, WindowsComeBackOntoTheDesktop) {
  // A window that starts left of or above the desktop is moved even if part of it shows. At the
  // right only one that lies wholly outside is pulled back: 2000 becomes 1920 - 400 = 1520, while
  // 1800 still shows 120 pixels and stays.
  const QRect desktop(0, 0, 1920, 1080);
  struct Case {
    const char* name;
    QRect window;
    QPoint topLeft;
  } cases[] = {
      {"inside stays", {100, 100, 400, 300}, {100, 100}},
      {"above and left", {-50, -20, 400, 300}, {0, 0}},
      {"below the bottom", {100, 1080, 400, 300}, {100, 780}},
      {"right of the edge", {2000, 10, 400, 300}, {1520, 10}},
      {"partly off the right stays", {1800, 10, 400, 300}, {1800, 10}},
  };
  for (const Case& c : cases) EXPECT_EQ(KeepRectOnDesktop(c.window, desktop).topLeft(), c.topLeft) << c.name;
}

TEST(GridColumnFileTest, ResolvesAgainstTheDataFolderAndRoundTrips) {
  QTemporaryDir folder;
  // The folder is a global shared with other tests, so this one clears it at both ends instead of
  // relying on what ran before.
  DataFolder.clear();
  EXPECT_EQ(GridColumnFileName("frmPitStopAnalysis", "dbgResults"), QString()) << "no folder, no file";
  DataFolder = folder.path() + u'/';
  const QString name = GridColumnFileName("frmPitStopAnalysis", "dbgResults");
  EXPECT_EQ(name, folder.filePath("frmPitStopAnalysis_dbgResults.dbg"));
  // Folders are compared, not names: the "../" in the form name must not lead out of the data
  // folder.
  EXPECT_EQ(QFileInfo(GridColumnFileName("../x", "y")).absolutePath(), QFileInfo(name).absolutePath());

  const QList<GridColumnLayout> columns = {{"Car", "Car\tNo", 40, true, 1}, {"Lap", "Lap", 0, false, 0}};
  ASSERT_TRUE(WriteGridColumnFile(name, columns));
  const auto back = ReadGridColumnFile(name);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 2);
  // Tabs separate the fields in a line of the file, so the tab inside the title has to come back
  // as a blank.
  EXPECT_EQ((*back)[0].Title, QStringLiteral("Car No"));
  EXPECT_EQ((*back)[1].Visible, false);
  EXPECT_EQ((*back)[0].Order, 1);

  // The heading line is right and only the third field is no number, yet the whole file is
  // refused, with the same empty result as for a missing file.
  QFile bad(name);
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("TarvikGridColumns 1\nCar\tCar\tforty\t1\t0\n");
  bad.close();
  EXPECT_FALSE(ReadGridColumnFile(name));
  EXPECT_FALSE(ReadGridColumnFile(folder.filePath("missing.dbg")));
  DataFolder.clear();
}

// --- forms ---------------------------------------------------------------------------------------

// A small form with one control of each kind that the layout routines know.
struct TestForm {
  TestForm() {
    form.setObjectName("frmTest");
    MarkAsForm(form);
    auto* layout = new QVBoxLayout(&form);
    grid = new StringGrid(&form);
    grid->setObjectName("sgdTest");
    grid->SetColCount(3);
    for (int col = 0; col < 3; ++col) grid->SetCell(col, 0, QStringList{"P", "Nr", "Name"}[col]);
    layout->addWidget(grid);
    data = new QTableView(&form);
    data->setObjectName("dbgResults");
    model.setHorizontalHeaderLabels({"Car", "Lap", "Time"});
    data->setModel(&model);
    layout->addWidget(data);
    check = new QCheckBox(&form);
    check->setObjectName("ckFollow");
    // Counts the handler's runs, so that a test can tell whether loading a layout sets it off.
    QObject::connect(check, &QCheckBox::toggled, [this] { ++checkHandlerRuns; });
    combo = new QComboBox(&form);
    combo->setObjectName("cbxCars");
    combo->addItems({"12", "7"});
    // Starts without items, unlike the combo box, so a load has to bring the items as well as the
    // check marks.
    list = new CheckListBox(&form);
    list->setObjectName("lstClasses");
    menu = new QMenu(&form);
    menu->setObjectName("ppmResults");
    showSpeed = menu->addAction("Show As Speed");
    showSpeed->setObjectName("mnuResultsShowAsSpeed");
    showSpeed->setCheckable(true);
    // Has a text but no object name, and so no key under which its state could be kept.
    unnamed = menu->addAction("Unnamed");
    unnamed->setCheckable(true);
    form.resize(500, 400);
    form.move(40, 30);
  }

  // The form owns the controls as child widgets, so the raw pointers below are valid only while it
  // lives. The model is a separate member that the view merely refers to.
  QWidget form;
  StringGrid* grid;
  QTableView* data;
  QStandardItemModel model{2, 3};
  QCheckBox* check;
  QComboBox* combo;
  CheckListBox* list;
  QMenu* menu;
  QAction* showSpeed;
  QAction* unnamed;
  int checkHandlerRuns = 0;
};

class FormLayoutTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    DataFolder = folder.path() + u'/';
    iniName = folder.filePath("tarvik.ini");
  }
  // Both settings are global and would outlast the test: the temporary folder goes with the
  // fixture, and a test's ScriptedDialogs is a local that no longer exists here.
  void TearDown() override {
    DataFolder.clear();
    InstallDialogs(nullptr);
  }

  QTemporaryDir folder;
  QString iniName;
};

TEST_F(FormLayoutTest, PositionControlsAndColumnLayoutRoundTrip) {
  const QString startFolder = QDir::currentPath();
  {
    // This form is destroyed before the second one is built, and its values differ from the
    // constructor's, so what the second form shows must come from the files.
    TestForm saved;
    saved.form.show();
    saved.form.move(120, 80);
    saved.form.resize(640, 480);
    saved.grid->SetColWidth(2, 150);
    saved.data->horizontalHeader()->resizeSection(0, 33);
    saved.data->horizontalHeader()->setSectionHidden(1, true);
    // Moves Time, logical column 2, to the front; after loading, logicalIndex(0) must therefore be
    // 2.
    saved.data->horizontalHeader()->moveSection(2, 0);
    saved.check->setChecked(true);
    saved.combo->addItem("3");
    saved.combo->setCurrentIndex(2);
    saved.list->AddItem("GTP");
    saved.list->AddItem("LMP2");
    saved.list->SetChecked(1, true);
    saved.showSpeed->setChecked(true);
    IniFile ini(iniName);
    ASSERT_TRUE(SaveFormLayout(saved.form, ini, true));
    // Column widths of a string grid go through their own pair of calls, apart from the form's
    // save and load.
    SaveGridColumns(*saved.grid, ini);
    // Another IniFile opens the same file further down, so the values must have been written out
    // by then.
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(ini.ReadInteger("frmTest", "Docked", -1), 0);
    EXPECT_EQ(ini.ReadString("frmTest", "cbxCars_Items", ""), QStringLiteral("12<CRLF>7<CRLF>3<CRLF>"));
    EXPECT_FALSE(ini.ValueExists("frmTest", "Unnamed"));
  }
  EXPECT_TRUE(QFile::exists(folder.filePath("frmTest_dbgResults.dbg")));
  EXPECT_FALSE(QFile::exists(QDir(startFolder).filePath("frmTest_dbgResults.dbg")));

  TestForm loaded;
  loaded.form.show();
  const IniFile ini(iniName);
  LoadFormLayout(loaded.form, ini);
  LoadGridColumns(*loaded.grid, ini);

  EXPECT_EQ(loaded.form.pos(), QPoint(120, 80));
  EXPECT_EQ(loaded.form.size(), QSize(640, 480));
  EXPECT_EQ(loaded.grid->ColWidth(2), 150);
  EXPECT_EQ(loaded.grid->Cell(1, 0), QStringLiteral("Nr"));
  const QHeaderView& header = *loaded.data->horizontalHeader();
  EXPECT_EQ(header.sectionSize(0), 33);
  EXPECT_TRUE(header.isSectionHidden(1));
  EXPECT_EQ(header.logicalIndex(0), 2) << "column order restored";
  EXPECT_TRUE(loaded.check->isChecked());
  EXPECT_EQ(loaded.checkHandlerRuns, 0) << "loading does not run the check box's handler";
  EXPECT_EQ(loaded.combo->count(), 3);
  EXPECT_EQ(loaded.combo->currentText(), QStringLiteral("3"));
  ASSERT_EQ(loaded.list->count(), 2) << "an empty check list takes its items from the section";
  EXPECT_TRUE(loaded.list->Checked(1));
  EXPECT_TRUE(loaded.showSpeed->isChecked());
}

TEST_F(FormLayoutTest, DockingStateNamesTheSite) {
  QWidget host;
  host.setObjectName("frmMain");
  auto* pages = new QTabWidget(&host);
  pages->setObjectName("pgMain");
  auto* panel = new QFrame(&host);
  panel->setObjectName("pnlRight");

  struct Case {
    const char* name;
    std::function<void(QWidget&)> place;
    int docked;
    QString site;
    QString parentClass;
  };
  // The expected parent class is a fixed name for the kind of site, not the Qt class: the tab page
  // is stored as TTabSheet, the QFrame as TPanel.
  const Case cases[] = {
      {"floating keeps the old site", [](QWidget&) {}, 0, "oldSite", ""},
      {"page of a tab widget", [&](QWidget& form) { pages->addTab(&form, "Lap Chart"); }, 1, "pgMain",
       "TTabSheet"},
      {"inside a panel", [&](QWidget& form) { form.setParent(panel); }, 1, "pnlRight", "TPanel"},
  };
  for (const Case& c : cases) {
    auto* form = new QWidget;
    form->setObjectName("frmLapChart");
    MarkAsForm(*form);
    c.place(*form);
    IniFile ini(iniName);
    // The cases share one ini file, so the section is emptied first. The planted oldSite then
    // shows that a floating form leaves DockSite alone while a docked one overwrites it.
    ini.EraseSection("frmLapChart");
    ini.WriteString("frmLapChart", "DockSite", "oldSite");
    SaveFormLayout(*form, ini, false);
    EXPECT_EQ(ini.ReadInteger("frmLapChart", "Docked", -1), c.docked) << c.name;
    EXPECT_EQ(ini.ReadString("frmLapChart", "DockSite", ""), c.site) << c.name;
    EXPECT_EQ(ini.ReadString("frmLapChart", "DockParentClass", ""), c.parentClass) << c.name;
    EXPECT_FALSE(ini.ValueExists("frmLapChart", "Top")) << c.name << ": saved without position";
    // Deleting a child widget also takes it off its parent, so the host neither keeps it for the
    // next case nor deletes it a second time.
    delete form;
  }
}

TEST_F(FormLayoutTest, DockedFormsKeepTheirControlsOutOfTheHostSection) {
  QWidget host;
  host.setObjectName("frmMain");
  auto* pages = new QTabWidget(&host);
  pages->setObjectName("pgMain");
  auto* docked = new TestForm;
  pages->addTab(&docked->form, "Test");
  IniFile ini(iniName);
  SaveFormLayout(host, ini, true);
  // The check box sits below the host in the widget tree, but it belongs to the docked form, so
  // the host's section must not receive it.
  EXPECT_FALSE(ini.ValueExists("frmMain", "ckFollow"));
  // The form is a member of TestForm and must never be deleted as a child of the host. removeTab
  // leaves the parent set, hence the separate setParent before the delete.
  pages->removeTab(0);
  docked->form.setParent(nullptr);
  delete docked;
}

TEST_F(FormLayoutTest, WindowStatesAndTheFileIniVariant) {
  TestForm test;
  test.form.show();
  test.form.setWindowState(Qt::WindowMaximized);
  {
    IniFile ini(iniName);
    SaveFormLayout(test.form, ini, true);
    EXPECT_EQ(ini.ReadInteger("frmTest", "WindowState", -1), 2);
    EXPECT_TRUE(ini.ValueExists("frmTest", "Visible"));
  }
  EXPECT_TRUE(test.form.windowState() & Qt::WindowMaximized) << "still maximized after the save";

  // A minimized window is stored as 0, the normal state, and the save itself changes the window
  // back to normal, unlike the maximized one above.
  test.form.setWindowState(Qt::WindowMinimized);
  // The first save left a Visible key and WindowState 2 in this file; without the removal they
  // could be mistaken for output of the second variant.
  QFile::remove(iniName);
  IniFile fileIni(iniName, IniFile::WriteMode::Immediately);
  SaveFormLayoutToIniFile(test.form, fileIni);
  EXPECT_EQ(IniFile(iniName).ReadInteger("frmTest", "WindowState", -1), 0);
  EXPECT_FALSE(IniFile(iniName).ValueExists("frmTest", "Visible"));
  EXPECT_FALSE(test.form.windowState() & Qt::WindowMinimized) << "a minimized window comes back normal";
}

TEST_F(FormLayoutTest, MenuStatesFallBackToTheOlderSection) {
  struct Case {
    const char* name;
    // An empty optional leaves the key unwritten, which lets the cases tell a missing key from a
    // stored false: a false in the form's section still beats a true in Menu.
    std::optional<bool> menuSection;
    std::optional<bool> formSection;
    bool expected;
  } cases[] = {
      {"only the older section", true, std::nullopt, true},
      {"form section wins", true, false, false},
      {"neither keeps the state", std::nullopt, std::nullopt, false},
  };
  for (const Case& c : cases) {
    TestForm test;
    IniFile ini(iniName);
    ini.Clear();
    if (c.menuSection) ini.WriteBool("Menu", "mnuResultsShowAsSpeed", *c.menuSection);
    if (c.formSection) ini.WriteBool("frmTest", "mnuResultsShowAsSpeed", *c.formSection);
    // The key matches the action's text, not an object name, so it must have no effect.
    ini.WriteBool("frmTest", "Unnamed", true);
    LoadFormLayout(test.form, ini);
    EXPECT_EQ(test.showSpeed->isChecked(), c.expected) << c.name;
    EXPECT_FALSE(test.unnamed->isChecked()) << c.name;
  }
}

TEST_F(FormLayoutTest, ABrokenColumnFileIsReportedAndRemoved) {
  ScriptedDialogs dialogs;
  InstallDialogs(&dialogs);
  const QString fileName = folder.filePath("frmTest_dbgResults.dbg");
  QFile bad(fileName);
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a column file");
  bad.close();

  TestForm test;
  IniFile ini(iniName);
  // The bounds are kept in a section named after the grid, not in the form's section.
  ini.WriteInteger("dbgResults", "Width", 321);
  LoadFormLayout(test.form, ini);
  EXPECT_EQ(dialogs.Texts(),
            QStringList{"dbgResults grid cannot be restored. Error loading frmTest_dbgResults.dbg"});
  EXPECT_FALSE(QFile::exists(fileName));
  EXPECT_EQ(test.data->width(), 321) << "bounds were applied before the columns";

  // The first load deleted the broken file, so this form finds none. The width of 321 is still in
  // the ini file but is ignored, and 111 stays.
  TestForm noFile;
  noFile.data->resize(111, 50);
  LoadFormLayout(noFile.form, ini);
  EXPECT_EQ(noFile.data->width(), 111) << "without a column file none of the grid's keys apply";
}

}  // namespace
}  // namespace tarvik
