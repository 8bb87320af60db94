// Small operator commands of the main window: the session filter, the time-of-day offsets, comment
// lines in the raw feed log, the manual track status and "Reset".
#include <QDateTime>
#include <QMenuBar>
#include <optional>

#include "common/install_location.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "platform/number_conversion.h"
#include "shell/main_form.h"
#include "shell/raw_feed_log.h"

namespace tarvik {

namespace {

// Replaces `value` by the answer to the prompt when the answer is an integer.
void AskHours(const QString& caption, int32_t& value) {
  bool ok = false;
  const int32_t hours =
      InputBox(caption, QStringLiteral("Hours to offset TOD"), QString::number(value)).trimmed().toInt(&ok);
  if (ok) value = hours;
}

}  // namespace

QString SessionFilterCaption(const QString& filter) {
  return QStringLiteral("Filter Session (") + (filter.isEmpty() ? QStringLiteral("disabled") : filter) + u')';
}

void TfrmMain::BuildOperatorCommands(QMenu* file, QMenu* options) {
  QAction* filter = AddItem(options, "mnuFilterSession", SessionFilterCaption({}));
  connect(filter, &QAction::triggered, this, [this, filter] { SetSessionCode(filter); });
  QAction* reset = AddItem(file, "mnuReset", "Reset");
  connect(reset, &QAction::triggered, this, [this, reset] { mnuResetClick(reset); });
  QMenu* status = options->addMenu("Track Status");
  status->menuAction()->setObjectName("mnuTrackStatusFlags");
  items_.insert("mnuTrackStatusFlags", status->menuAction());
  // Ctrl+G belongs to "Get Session": a key shared by two commands would run neither.
  QAction* green = AddItem(status, "mnuFlagGREEN", "GREEN");
  connect(green, &QAction::triggered, this, [this, green] { SetFlagGREEN(green); });
  QAction* yellow = AddItem(status, "mnuFlagYELLOW", "YELLOW");
  yellow->setShortcut(QKeySequence("Ctrl+Y"));
  connect(yellow, &QAction::triggered, this, [this, yellow] { mnuFlagYELLOWClick(yellow); });
  // The menu is hidden at start; its shortcuts work from the window all the same.
  addActions({green, yellow});
  QMenu* help = menuBar()->addMenu("Help");
  QAction* insert = AddItem(help, "mnuInsertMessage", "Insert Message");
  insert->setShortcut(QKeySequence("Ctrl+Alt+I"));
  connect(insert, &QAction::triggered, this, [this, insert] { mnuInsertMessageClick(insert); });
}

void TfrmMain::SetSessionCode(QObject* sender) {
  if (sender == Item("mnuFilterSession")) {
    SessionFilter = InputBox(QStringLiteral("Session Filter"),
                             QStringLiteral("Only process data for session (clear to disable filter):"),
                             QString::fromLatin1(SessionFilter))
                        .toUpper()
                        .toLatin1();
  }
  const QString filter = QString::fromLatin1(SessionFilter);
  Item("mnuFilterSession")->setText(SessionFilterCaption(filter));
  // Only a wildcard filter is kept across runs, and only when the user asks for it.
  IniFile ini(SettingsFileToWrite());
  if (filter.contains(u'*') &&
      ConfirmYesNo(QStringLiteral("Save SessionFilter (restore filter between sessions)?")))
    ini.WriteString(QStringLiteral("Kastrow"), QStringLiteral("SessionFilter"), filter);
  else
    ini.DeleteKey(QStringLiteral("Kastrow"), QStringLiteral("SessionFilter"));
  if (!ini.UpdateFile()) ShowError(ini.ErrorString());
}

void TfrmMain::SetTODoffset() {
  AskHours(QStringLiteral("Time Of Day Offset"), LiveSessionInfo.TODOffset);
  AskHours(QStringLiteral("Sorvik Time Of Day Offset"), LiveSessionInfo.SorvikTODOffset);
}

void TfrmMain::mnuInsertMessageClick(QObject*) {
  const QString text =
      InputBox(QStringLiteral("Add Comment"), QStringLiteral("Insert Message in Logfile"), {});
  if (!TheRawFeedLog.IsOpen()) return;
  TheRawFeedLog.WriteLine(QStringLiteral("*** Comment - ") + text + QStringLiteral(" @") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
                          QStringLiteral(" ***"));
}

void TfrmMain::SetFlagGREEN(QObject*) { LiveSessionInfo.TrackStatus = QStringLiteral("G"); }

void TfrmMain::mnuFlagYELLOWClick(QObject*) { LiveSessionInfo.TrackStatus = QStringLiteral("Y"); }

void TfrmMain::mnuResetClick(QObject*) {
  if (dispatcher_) dispatcher_->Processing = false;
  tmrDisplay->start();
}

}  // namespace tarvik
