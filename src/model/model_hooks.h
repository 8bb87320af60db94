#pragma once
// Calls from the model up to the windows (a message box, a question, the main window's caption, what
// follows a car's tick). The main window installs them at start; until then, and in tests, they do
// nothing or give the default answer, so the model runs without any window.
#include <QString>
#include <cstdint>
#include <functional>

namespace tarvik {

struct ModelHooks {
  // Shows a message centred on the screen.
  std::function<void(const QString& text)> ShowMessage = [](const QString&) {};
  // Asks a Yes/No question; the default answer is No.
  std::function<bool(const QString& question)> Confirm = [](const QString&) { return false; };
  // Sets the main window's caption.
  std::function<void(const QString& caption)> SetMainCaption = [](const QString&) {};
  // What follows a car's tick changed (the graphs, the car's results row, the reports of ticked cars).
  std::function<void(int32_t slot)> CarTickChanged = [](int32_t) {};
};

extern ModelHooks TheModelHooks;

}  // namespace tarvik
