#pragma once
// A question that closes itself: asked through the installed Dialogs, and a box still open after the
// time-out is closed, which answers as closing the box does (Cancel when offered, else the default).
#include "platform/dialogs.h"

namespace tarvik {

DialogButton AskWithTimeout(MessageKind kind, const QString& title, const QString& text,
                            DialogButtons buttons, DialogButton defaultButton, int timeoutMs);

}  // namespace tarvik
