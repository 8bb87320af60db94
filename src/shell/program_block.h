#pragma once
// The program block: installs the dialogs, sets the style and the title, creates the main window and,
// when it may start, the program's other windows in their order, then runs the message loop until the
// main window closes.
#include <QApplication>

#include "shell/command_line.h"

namespace tarvik {

// The exit code: 0 after a normal run or when another copy holds the data folder, 1 when no data
// folder can be used.
int RunProgram(QApplication& app, const StartupOptions& options);

}  // namespace tarvik
