#pragma once
// Every question the program puts to its user (message boxes, Yes/No/Cancel questions, input prompts,
// open and save file dialogs) goes through one Dialogs object. The program installs one that shows
// Qt dialogs; tests install ScriptedDialogs, which answers from a queue and records every question;
// with none installed, or in an unattended run, NonInteractiveDialogs gives each call its default
// answer at once. No caller ever blocks on a dialog that nobody can answer.
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class QPrinter;

namespace tarvik {

enum class MessageKind { Information, Warning, Error, Confirmation };

// Buttons of a question box and the answer it gives; a set of buttons is an OR of the values.
enum DialogButton : uint32_t {
  NoButton = 0,
  OkButton = 1,
  CancelButton = 2,
  YesButton = 4,
  NoAnswerButton = 8,  // "No"
  AbortButton = 16,
  RetryButton = 32,
  IgnoreButton = 64,
  AllButton = 128,  // "All"
};
using DialogButtons = uint32_t;

struct FileDialogOptions {
  QString title;
  // In the program's own form: "Database|*.abs|All Files|*.*" (description and pattern pairs).
  QString filter;
  QString initialDir;
  QString fileName;
  QString defaultExt;  // with or without the leading "."
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  virtual void ShowMessage(MessageKind kind, const QString& title, const QString& text) = 0;
  // Returns the button chosen; closing the box gives Cancel when offered, else the default button.
  virtual DialogButton Ask(MessageKind kind, const QString& title, const QString& text, DialogButtons buttons,
                           DialogButton defaultButton) = 0;
  // An input prompt: the text entered, or nothing when cancelled.
  virtual std::optional<QString> InputQuery(const QString& caption, const QString& prompt,
                                            const QString& value) = 0;
  // The chosen file's full path, or an empty text when cancelled.
  virtual QString OpenFileName(const FileDialogOptions& options) = 0;
  virtual QString SaveFileName(const FileDialogOptions& options) = 0;
  // A folder chooser titled options.title, opened at options.initialDir: the chosen folder, or an
  // empty text when cancelled (what every non-interactive form answers).
  virtual QString ChooseFolder(const FileDialogOptions& /*options*/) { return {}; }
  // A colour dialog opened on a colour: the colour chosen, or nothing when cancelled.
  virtual std::optional<QColor> ChooseColor(const QString& title, const QColor& initial) = 0;
  // The print dialog for a printer: true to print (the printer then holds the choices made).
  virtual bool ShowPrintDialog(QPrinter& printer) = 0;
  // The page setup dialog for a printer: true when its choices were taken.
  virtual bool ShowPageSetupDialog(QPrinter& printer) = 0;
  // A font dialog opened on a font: the font chosen, or nothing when cancelled.
  virtual std::optional<QFont> ChooseFont(const QFont& initial) = 0;
};

// Answers every call at once with its default: messages go to the log, questions take their default
// button, prompts, colour, print, page setup and font dialogs are cancelled, file dialogs give no file.
class NonInteractiveDialogs final : public Dialogs {
 public:
  void ShowMessage(MessageKind kind, const QString& title, const QString& text) override;
  DialogButton Ask(MessageKind kind, const QString& title, const QString& text, DialogButtons buttons,
                   DialogButton defaultButton) override;
  std::optional<QString> InputQuery(const QString& caption, const QString& prompt,
                                    const QString& value) override;
  QString OpenFileName(const FileDialogOptions& options) override;
  QString SaveFileName(const FileDialogOptions& options) override;
  std::optional<QColor> ChooseColor(const QString& title, const QColor& initial) override;
  bool ShowPrintDialog(QPrinter& printer) override;
  bool ShowPageSetupDialog(QPrinter& printer) override;
  std::optional<QFont> ChooseFont(const QFont& initial) override;
};

// For tests: each call is recorded and takes the next queued answer of its type; with none queued it
// answers as NonInteractiveDialogs does.
class ScriptedDialogs final : public Dialogs {
 public:
  enum class CallType { Message, Question, Input, OpenFile, SaveFile, Color, Print, PageSetup, Font, Folder };
  struct Call {
    CallType type;
    MessageKind kind = MessageKind::Information;
    QString title;  // caption of prompts and file dialogs
    QString text;   // message, question or prompt
    DialogButtons buttons = NoButton;
    FileDialogOptions file;
  };

  void QueueAnswer(DialogButton answer);
  void QueueInput(std::optional<QString> answer);
  void QueueFileName(const QString& fileName);
  void QueueColor(std::optional<QColor> color);
  // The next print dialog prints (or is cancelled).
  void QueuePrint(bool print);
  void QueueFont(std::optional<QFont> font);

  const QList<Call>& Calls() const;
  // The texts of every message and question, in order.
  QStringList Texts() const;
  // The text each prompt showed filled in, in order.
  const QStringList& InputValues() const;
  void Clear();

  void ShowMessage(MessageKind kind, const QString& title, const QString& text) override;
  DialogButton Ask(MessageKind kind, const QString& title, const QString& text, DialogButtons buttons,
                   DialogButton defaultButton) override;
  std::optional<QString> InputQuery(const QString& caption, const QString& prompt,
                                    const QString& value) override;
  QString OpenFileName(const FileDialogOptions& options) override;
  QString SaveFileName(const FileDialogOptions& options) override;
  // Takes the next queued file name.
  QString ChooseFolder(const FileDialogOptions& options) override;
  std::optional<QColor> ChooseColor(const QString& title, const QColor& initial) override;
  bool ShowPrintDialog(QPrinter& printer) override;
  // Recorded; the page settings stay as they are.
  bool ShowPageSetupDialog(QPrinter& printer) override;
  std::optional<QFont> ChooseFont(const QFont& initial) override;

 private:
  QList<Call> calls_;
  QList<std::optional<QColor>> colors_;
  QList<bool> prints_;
  QList<std::optional<QFont>> fonts_;
  QList<DialogButton> answers_;
  QList<std::optional<QString>> inputs_;
  QStringList input_values_;
  QStringList file_names_;
};

// The installed Dialogs; a NonInteractiveDialogs until one is installed. Installing nullptr puts the
// non-interactive one back. The caller keeps ownership of what it installs.
Dialogs& AppDialogs();
void InstallDialogs(Dialogs* dialogs);

// Short forms for the common calls, through AppDialogs().
void ShowMessage(const QString& text);
void ShowError(const QString& text);
bool ConfirmYesNo(const QString& text);  // true for Yes
// A cancelled prompt gives the value shown.
QString InputBox(const QString& caption, const QString& prompt, const QString& value);

// "Database|*.abs|All Files|*.*" as a Qt name filter list: "Database (*.abs);;All Files (*.*)".
QString QtNameFilters(const QString& filter);
// The file name with the default extension added when it has none.
QString WithDefaultExtension(const QString& fileName, const QString& defaultExt);

}  // namespace tarvik
