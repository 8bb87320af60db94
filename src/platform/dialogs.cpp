/*
 * Routes the program's questions to the installed Dialogs object and implements the two forms that
 * show no window. Short forms such as ConfirmYesNo() fetch that object through AppDialogs() on
 * each call, so a newly installed one answers from the next call on. ScriptedDialogs records a
 * call first and then takes the front of the matching queue, so its record also shows calls that
 * found no answer waiting.
 */
#include "platform/dialogs.h"

#include <QFileInfo>
#include <QtDebug>

namespace tarvik {
namespace {

// Built at the first call, so it is ready even for a question asked while other static objects are
// still being constructed.
NonInteractiveDialogs& FallbackDialogs() {
  static NonInteractiveDialogs dialogs;
  return dialogs;
}

// A plain pointer read without a lock: set it before other threads start asking, and take it out
// before the installed object is destroyed.
Dialogs* installed = nullptr;

const char* KindName(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information:
      return "information";
    case MessageKind::Warning:
      return "warning";
    case MessageKind::Error:
      return "error";
    case MessageKind::Confirmation:
      return "question";
  }
  return "";
}

}  // namespace

void NonInteractiveDialogs::ShowMessage(MessageKind kind, const QString& title, const QString& text) {
  qInfo().noquote() << KindName(kind) << (title.isEmpty() ? QString() : title + ":") << text;
}

DialogButton NonInteractiveDialogs::Ask(MessageKind kind, const QString& title, const QString& text,
                                        DialogButtons buttons, DialogButton defaultButton) {
  qInfo().noquote() << KindName(kind) << (title.isEmpty() ? QString() : title + ":") << text
                    << "- answered by default";
  // The default counts only when the box offers it. ConfirmYesNo() passes buttons 4 | 8 = 12 with
  // default 8, and 12 & 8 is not zero, so the answer is No. With buttons 14 and default 1 the test
  // fails and Cancel is returned.
  if (defaultButton != NoButton && (buttons & defaultButton)) return defaultButton;
  if (buttons & CancelButton) return CancelButton;
  if (buttons & NoAnswerButton) return NoAnswerButton;
  return OkButton;
}

std::optional<QString> NonInteractiveDialogs::InputQuery(const QString&, const QString&, const QString&) {
  return std::nullopt;
}

QString NonInteractiveDialogs::OpenFileName(const FileDialogOptions&) { return {}; }

QString NonInteractiveDialogs::SaveFileName(const FileDialogOptions&) { return {}; }

std::optional<QColor> NonInteractiveDialogs::ChooseColor(const QString&, const QColor&) {
  return std::nullopt;
}

bool NonInteractiveDialogs::ShowPrintDialog(QPrinter&) { return false; }

bool NonInteractiveDialogs::ShowPageSetupDialog(QPrinter&) { return false; }

std::optional<QFont> NonInteractiveDialogs::ChooseFont(const QFont&) { return std::nullopt; }

void ScriptedDialogs::QueueAnswer(DialogButton answer) { answers_.append(answer); }

// An empty optional scripts a cancelled prompt and still uses up one place in the queue.
void ScriptedDialogs::QueueInput(std::optional<QString> answer) { inputs_.append(std::move(answer)); }

// Open, save and folder dialogs share this one queue, so names must be queued in the order the
// dialogs will appear.
void ScriptedDialogs::QueueFileName(const QString& fileName) { file_names_.append(fileName); }

void ScriptedDialogs::QueueColor(std::optional<QColor> color) { colors_.append(color); }

void ScriptedDialogs::QueuePrint(bool print) { prints_.append(print); }

void ScriptedDialogs::QueueFont(std::optional<QFont> font) { fonts_.append(font); }

const QList<ScriptedDialogs::Call>& ScriptedDialogs::Calls() const { return calls_; }

QStringList ScriptedDialogs::Texts() const {
  QStringList texts;
  for (const Call& call : calls_) {
    if (call.type == CallType::Message || call.type == CallType::Question) texts.append(call.text);
  }
  return texts;
}

const QStringList& ScriptedDialogs::InputValues() const { return input_values_; }

void ScriptedDialogs::Clear() {
  calls_.clear();
  input_values_.clear();
  answers_.clear();
  inputs_.clear();
  file_names_.clear();
}

void ScriptedDialogs::ShowMessage(MessageKind kind, const QString& title, const QString& text) {
  // The braces fill Call by position, so a change to its field order must be carried through each
  // method that appends one.
  calls_.append({CallType::Message, kind, title, text, NoButton, {}});
}

DialogButton ScriptedDialogs::Ask(MessageKind kind, const QString& title, const QString& text,
                                  DialogButtons buttons, DialogButton defaultButton) {
  calls_.append({CallType::Question, kind, title, text, buttons, {}});
  if (!answers_.isEmpty()) return answers_.takeFirst();
  // Hands over to the unattended form so that the rule for default answers stays in one place; the
  // question then also reaches the log.
  return NonInteractiveDialogs().Ask(kind, title, text, buttons, defaultButton);
}

std::optional<QString> ScriptedDialogs::InputQuery(const QString& caption, const QString& prompt,
                                                   const QString& value) {
  calls_.append({CallType::Input, MessageKind::Information, caption, prompt, NoButton, {}});
  // Call has no field for the prefilled text, so it goes to a list of its own, one entry per
  // prompt.
  input_values_.append(value);
  if (!inputs_.isEmpty()) return inputs_.takeFirst();
  return std::nullopt;
}

QString ScriptedDialogs::OpenFileName(const FileDialogOptions& options) {
  calls_.append({CallType::OpenFile, MessageKind::Information, options.title, {}, NoButton, options});
  return file_names_.isEmpty() ? QString() : file_names_.takeFirst();
}

QString ScriptedDialogs::SaveFileName(const FileDialogOptions& options) {
  calls_.append({CallType::SaveFile, MessageKind::Information, options.title, {}, NoButton, options});
  return file_names_.isEmpty() ? QString() : file_names_.takeFirst();
}

QString ScriptedDialogs::ChooseFolder(const FileDialogOptions& options) {
  calls_.append({CallType::Folder, MessageKind::Information, options.title, {}, NoButton, options});
  return file_names_.isEmpty() ? QString() : file_names_.takeFirst();
}

std::optional<QColor> ScriptedDialogs::ChooseColor(const QString& title, const QColor&) {
  calls_.append({CallType::Color, MessageKind::Information, title, {}, NoButton, {}});
  return colors_.isEmpty() ? std::nullopt : colors_.takeFirst();
}

bool ScriptedDialogs::ShowPrintDialog(QPrinter&) {
  calls_.append({CallType::Print, MessageKind::Information, {}, {}, NoButton, {}});
  // takeFirst() needs a non-empty list, so the emptiness test has to come first.
  return !prints_.isEmpty() && prints_.takeFirst();
}

bool ScriptedDialogs::ShowPageSetupDialog(QPrinter&) {
  calls_.append({CallType::PageSetup, MessageKind::Information, {}, {}, NoButton, {}});
  return false;
}

Dialogs& AppDialogs() { return installed ? *installed : FallbackDialogs(); }

void InstallDialogs(Dialogs* dialogs) { installed = dialogs; }

void ShowMessage(const QString& text) { AppDialogs().ShowMessage(MessageKind::Information, {}, text); }

void ShowError(const QString& text) { AppDialogs().ShowMessage(MessageKind::Error, {}, text); }

bool ConfirmYesNo(const QString& text) {
  // No is the default, so an unattended run does not confirm anything; an answer other than Yes
  // also gives false.
  return AppDialogs().Ask(MessageKind::Confirmation, {}, text, YesButton | NoAnswerButton, NoAnswerButton) ==
         YesButton;
}

QString InputBox(const QString& caption, const QString& prompt, const QString& value) {
  return AppDialogs().InputQuery(caption, prompt, value).value_or(value);
}

QString QtNameFilters(const QString& filter) {
  const QStringList parts = filter.split('|');
  QStringList filters;
  // Steps over whole pairs, so a last part without a partner is dropped, and an empty filter gives
  // an empty result. "Images|*.bmp;*.png" becomes "Images (*.bmp *.png)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    filters.append(parts[i] + " (" + patterns + ")");
  }
  return filters.join(";;");
}

QString WithDefaultExtension(const QString& fileName, const QString& defaultExt) {
  // Only what follows the last dot of the file name counts as its extension: "report.v2" is
  // returned unchanged, while "report" with "abs" or ".abs" becomes "report.abs".
  if (fileName.isEmpty() || defaultExt.isEmpty() || !QFileInfo(fileName).suffix().isEmpty()) return fileName;
  return fileName + (defaultExt.startsWith('.') ? defaultExt : "." + defaultExt);
}

std::optional<QFont> ScriptedDialogs::ChooseFont(const QFont&) {
  calls_.append({CallType::Font, MessageKind::Information, {}, {}, NoButton, {}});
  return fonts_.isEmpty() ? std::nullopt : fonts_.takeFirst();
}

}  // namespace tarvik
