/*
 * Wraps one dock site in a window that remembers its place and visibility. Qt's show, hide, resize
 * and close events are passed to the Form methods, which do the saving and the focus handling.
 * With an empty AppFileName the settings are neither read nor written.
 */
#include "common/widgets/dock_host_form.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "common/install_location.h"
#include "common/widgets/dock_site.h"
#include "common/widgets/docking.h"
#include "common/widgets/form_layout.h"
#include "platform/ini_file.h"

namespace tarvik {

namespace {

const char kSection[] = "frmDockHost";

}  // namespace

TfrmDockHost::TfrmDockHost(QWidget* owner) : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(kSection);
  setWindowTitle("Tarvik");
  resize(635, 337);
  QFont font = this->font();
  font.setPixelSize(11);
  setFont(font);
  pgPageControl = new QTabWidget(this);
  pgPageControl->setObjectName("pgPageControl");
  pgPageControl->setTabPosition(QTabWidget::South);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pgPageControl);

  TDockSite& site = TDockSite::Install(*pgPageControl);
  // The host hides when its only tab, or its last visible one, leaves.
  site.UnDock = [this](TDockableForm&) {
    // The site calls this while the leaving window still holds its tab, so a count of 1 already
    // means that the host is about to be empty.
    bool anyVisible = false;
    for (int i = 0; i < pgPageControl->count(); ++i) anyVisible |= pgPageControl->isTabVisible(i);
    if (pgPageControl->count() <= 1 || !anyVisible) hide();
  };
  // Comes last because it may show the window, which needs the page control and its site in place.
  FormCreate();
}

TfrmDockHost::~TfrmDockHost() { FormDestroy(); }

void TfrmDockHost::FormCreate() {
  if (AppFileName.isEmpty()) return;
  const IniFile ini(SettingsFileToRead());
  LoadFormLayout(*this, ini);
  setVisible(ini.ReadBool(kSection, "Visible", isVisible()));
}

void TfrmDockHost::FormShow() {
  if (!AppFileName.isEmpty()) {
    IniFile(SettingsFileToWrite(), IniFile::WriteMode::Immediately).WriteBool(kSection, "Visible", true);
  }
  KeepOnDesktop(*this);
}

void TfrmDockHost::FormHide() { FocusMainForm(); }

void TfrmDockHost::FormResize() { LimitHeightToWorkArea(*this); }

void TfrmDockHost::FormClose() {
  if (AppFileName.isEmpty()) return;
  IniFile ini(SettingsFileToWrite());
  WriteFormLayout(*this, ini, kSection, true);
  // The window is still visible at this point and is hidden only once the close event is accepted,
  // so the state is written as a fixed false.
  ini.WriteBool(kSection, "Visible", false);
  ini.UpdateFile();
}

void TfrmDockHost::FormDestroy() {
  if (AppFileName.isEmpty()) return;
  IniFile ini(SettingsFileToWrite());
  SaveFormLayoutToIniFile(*this, ini);
  ini.UpdateFile();
}

void TfrmDockHost::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous events come from the window system, for example on minimising and restoring; they
  // must not count as the program showing or hiding the host.
  if (!event->spontaneous()) FormShow();
}

void TfrmDockHost::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!event->spontaneous()) FormHide();
}

void TfrmDockHost::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

void TfrmDockHost::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();  // closing a window hides it
}

}  // namespace tarvik
