/*
 * Runs a single-shot timer alongside a blocking question. The box's nested event loop delivers the
 * timeout, which rejects the active modal dialog and so lets Ask return.
 */
#include "platform/widgets/timed_question.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace tarvik {

DialogButton AskWithTimeout(MessageKind kind, const QString& title, const QString& text,
                            DialogButtons buttons, DialogButton defaultButton, int timeoutMs) {
  // A local timer: an answer given in time destroys it on return, so it cannot fire afterwards and
  // close some later dialog.
  QTimer closer;
  closer.setSingleShot(true);
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->reject();
  });
  closer.start(timeoutMs);
  return AppDialogs().Ask(kind, title, text, buttons, defaultButton);
}

}  // namespace tarvik
