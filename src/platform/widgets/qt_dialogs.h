#pragma once
// The program's Dialogs: real Qt message boxes, input prompts and file dialogs, each modal over the
// active window.
#include "platform/dialogs.h"

namespace tarvik {

class QtDialogs final : public Dialogs {
 public:
  // title: the caption of boxes that give none (the application title).
  explicit QtDialogs(QString title);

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

 private:
  QString Caption(const QString& title) const;

  QString title_;
};

}  // namespace tarvik
