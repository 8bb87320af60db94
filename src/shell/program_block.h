#pragma once
// The program block: installs the dialogs, sets the style and the title, creates the main window and,
// when it may start, the program's other windows in their order, then runs the message loop until the
// main window closes.
#include <QApplication>

#include "shell/command_line.h"

namespace tarvik {

// The exit code: 0 after a normal run, 1 when the program may not start (no data folder can be used, or
// another copy holds it), with the reason on stderr.
int RunProgram(QApplication& app, const StartupOptions& options);

}  // namespace tarvik
