#pragma once
// What a benchmark that runs the program itself (a main window, its timers and displays) sets up around
// it: a temporary folder for its files, scripted answers to its questions, the command line "-offline",
// and a fresh model and input buffer; all put back when it ends. The window is made inside its life.
#include <QTemporaryDir>

#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/dialogs.h"
#include "shell/input_buffer.h"
#include "shell/main_form.h"
#include "shell/raw_feed_log.h"

namespace tarvik {

class BenchProgram {
 public:
  BenchProgram() {
    InstallDialogs(&Dialogs);
    SetCommandLineParams({QStringLiteral("-offline")});
    ResetModelGlobals();
    ClearInput();
  }
  ~BenchProgram() {
    CloseSessionDatabase();
    TheRawFeedLog.Close();
    InstallDialogs(nullptr);
    SetCommandLineParams({});
    ResetModelGlobals();
    ClearInput();
  }
  BenchProgram(const BenchProgram&) = delete;
  BenchProgram& operator=(const BenchProgram&) = delete;

  // The folders a main window made now starts in.
  StartupEnvironment Environment() const {
    return {Dir.filePath("bin/tarvik"), Dir.filePath("data"), Dir.filePath("user"), Dir.filePath("registry.ini"),
            false};
  }

  QTemporaryDir Dir;
  ScriptedDialogs Dialogs;
};

}  // namespace tarvik
