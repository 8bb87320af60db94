/*
 * Shows modal Qt dialogs and turns their outcome into plain values the caller can test: a
 * DialogButton, a path, an optional or a bool. Each dialog is parented to the window that is
 * active at the time of the call, and the call blocks in the dialog's own event loop until the
 * user is done. Titles given by callers pass through Caption, which falls back on the title from
 * the constructor. The file dialogs share one class that works from file names without reading
 * contents.
 */
#include "platform/widgets/qt_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <utility>

namespace tarvik {
namespace {

// Ask walks this table twice, first to add the buttons and then to turn Qt's answer back into
// ours, so a button must have a row here to be offered at all. AllButton borrows YesToAll, whose
// label Ask replaces.
constexpr std::pair<DialogButton, QMessageBox::StandardButton> kButtons[] = {
    {OkButton, QMessageBox::Ok},         {CancelButton, QMessageBox::Cancel},
    {YesButton, QMessageBox::Yes},       {NoAnswerButton, QMessageBox::No},
    {AbortButton, QMessageBox::Abort},   {RetryButton, QMessageBox::Retry},
    {IgnoreButton, QMessageBox::Ignore}, {AllButton, QMessageBox::YesToAll},
};

QMessageBox::Icon IconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information:
      return QMessageBox::Information;
    case MessageKind::Warning:
      return QMessageBox::Warning;
    case MessageKind::Error:
      return QMessageBox::Critical;
    case MessageKind::Confirmation:
      return QMessageBox::Question;
  }
  // The switch has no default, so a value outside the four kinds ends here and gives a box without
  // an icon.
  return QMessageBox::NoIcon;
}

QString StartPath(const FileDialogOptions& options) {
  if (options.fileName.isEmpty()) return options.initialDir;
  // An absolute file name wins over the folder. Otherwise the two are joined: "/data" and
  // "run.csv" give "/data/run.csv".
  if (options.initialDir.isEmpty() || QDir::isAbsolutePath(options.fileName)) return options.fileName;
  return QDir(options.initialDir).filePath(options.fileName);
}

// Icons and type names from the file's name alone. Qt's own provider reads the first bytes of every
// file whose name does not give its type, and closing that descriptor would drop the locks the
// session database holds on its live ".abs", "-wal" and "-shm".
class NameOnlyIconProvider final : public QFileIconProvider {
 public:
  QIcon icon(const QFileInfo& info) const override {
    return QFileIconProvider::icon(info.isDir() ? QAbstractFileIconProvider::Folder
                                                : QAbstractFileIconProvider::File);
  }
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return QStringLiteral("Folder");
    // MatchExtension keeps the lookup to the name; the default mode may open the file to look at
    // its contents.
    const QMimeType mime = names_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
  }

 private:
  QMimeDatabase names_;
};

// Qt's file dialog (not the desktop's, which reads the files it lists in this process too) with
// icons and types from the names alone.
class FileDialog final : public QFileDialog {
 public:
  FileDialog(const QString& caption, const QString& start, const QString& filter)
      : QFileDialog(QApplication::activeWindow(), caption, start, filter) {
    // Lives as long as the program: a dialog's file model may still ask it while the dialog goes.
    static NameOnlyIconProvider* const provider = new NameOnlyIconProvider;
    // Comes before the provider is set, because the provider serves the file model of Qt's own
    // widget dialog and a native dialog has no use for it.
    setOption(QFileDialog::DontUseNativeDialog);
    setIconProvider(provider);
  }
  // An empty string stands for a cancelled dialog; value(0) also gives one, without an index
  // error, if the selection is empty.
  QString Chosen() { return exec() == QDialog::Accepted ? selectedFiles().value(0) : QString(); }
};

}  // namespace

QtDialogs::QtDialogs(QString title) : title_(std::move(title)) {}

QString QtDialogs::Caption(const QString& title) const { return title.isEmpty() ? title_ : title; }

void QtDialogs::ShowMessage(MessageKind kind, const QString& title, const QString& text) {
  QMessageBox box(IconOf(kind), Caption(title), text, QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

DialogButton QtDialogs::Ask(MessageKind kind, const QString& title, const QString& text,
                            DialogButtons buttons, DialogButton defaultButton) {
  QMessageBox box(IconOf(kind), Caption(title), text, QMessageBox::NoButton, QApplication::activeWindow());
  for (const auto& [ours, qt] : kButtons) {
    // The button has to be in the box before its text can be set or it can be made the default, as
    // Qt finds both by looking among the added buttons.
    if (buttons & ours) box.addButton(qt);
    if ((buttons & ours) && ours == AllButton) box.button(qt)->setText(QStringLiteral("All"));
    if (ours == defaultButton) box.setDefaultButton(qt);
  }
  const int result = box.exec();
  for (const auto& [ours, qt] : kButtons) {
    if (result == qt) return ours;
  }
  // Reached when the box closes without one of its buttons, for example through reject(), where
  // exec returns 0 and no row of the table matches. With Yes, No and Cancel offered the answer is
  // Cancel; with Yes and No alone it is the caller's default.
  return (buttons & CancelButton) ? CancelButton : defaultButton;
}

std::optional<QString> QtDialogs::InputQuery(const QString& caption, const QString& prompt,
                                             const QString& value) {
  bool ok = false;
  const QString text = QInputDialog::getText(QApplication::activeWindow(), Caption(caption), prompt,
                                             QLineEdit::Normal, value, &ok);
  // The flag, not the text, tells a cancel from an accepted empty entry: the first gives nullopt,
  // the second an empty string.
  if (!ok) return std::nullopt;
  return text;
}

QString QtDialogs::OpenFileName(const FileDialogOptions& options) {
  FileDialog dialog(Caption(options.title), StartPath(options), QtNameFilters(options.filter));
  // The dialog accepts only a name that exists, so a mistyped one keeps it open.
  dialog.setFileMode(QFileDialog::ExistingFile);
  return dialog.Chosen();
}

QString QtDialogs::ChooseFolder(const FileDialogOptions& options) {
  FileDialog dialog(Caption(options.title), options.initialDir, {});
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  return dialog.Chosen();
}

QString QtDialogs::SaveFileName(const FileDialogOptions& options) {
  FileDialog dialog(Caption(options.title), StartPath(options), QtNameFilters(options.filter));
  // The file mode stays at Qt's default, AnyFile, so a name that does not exist yet can be
  // entered.
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  return WithDefaultExtension(dialog.Chosen(), options.defaultExt);
}

std::optional<QColor> QtDialogs::ChooseColor(const QString& title, const QColor& initial) {
  const QColor chosen = QColorDialog::getColor(initial, QApplication::activeWindow(), Caption(title));
  // Qt reports a cancelled colour dialog as an invalid colour.
  if (!chosen.isValid()) return std::nullopt;
  return chosen;
}

bool QtDialogs::ShowPrintDialog(QPrinter& printer) {
  // The dialog writes the user's choices straight into the caller's printer, so the caller prints
  // with the same object once this returns true.
  QPrintDialog dialog(&printer, QApplication::activeWindow());
  return dialog.exec() == QDialog::Accepted;
}

bool QtDialogs::ShowPageSetupDialog(QPrinter& printer) {
  QPageSetupDialog dialog(&printer, QApplication::activeWindow());
  return dialog.exec() == QDialog::Accepted;
}

std::optional<QFont> QtDialogs::ChooseFont(const QFont& initial) {
  bool chosen = false;
  const QFont font = QFontDialog::getFont(&chosen, initial, QApplication::activeWindow());
  // After a cancel getFont returns the initial font, so comparing fonts could not tell a cancel
  // from choosing the same font again.
  return chosen ? std::optional<QFont>(font) : std::nullopt;
}

}  // namespace tarvik
