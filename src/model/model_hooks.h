#pragma once
// Calls from the model up to the windows (a message box, a question, the main window's caption). The
// main window installs them at start; until then, and in tests, they do nothing or give the default
// answer, so the model runs without any window.
#include <QString>
#include <functional>

namespace tarvik {

struct ModelHooks {
  // Shows a message centred on the screen.
  std::function<void(const QString& text)> ShowMessage = [](const QString&) {};
  // Asks a Yes/No question; the default answer is No.
  std::function<bool(const QString& question)> Confirm = [](const QString&) { return false; };
  // Sets the main window's caption.
  std::function<void(const QString& caption)> SetMainCaption = [](const QString&) {};
};

extern ModelHooks TheModelHooks;

}  // namespace tarvik
