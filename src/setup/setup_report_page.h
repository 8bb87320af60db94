#pragma once
// The parts of a report page of the settings dialog: which window it drives, the window's items its
// boxes mirror and click, and the window's commands its buttons run. Items and windows are looked up
// at each use, since a window may not exist yet (the pit stop analysis is created on first use).
#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QList>
#include <QPushButton>
#include <functional>

#include "shell/program_forms.h"

namespace tarvik {

class TfrmTimeCard;

// The item `item` of the program's window `form`; null while that window does not exist.
template <class Window>
std::function<QAction*()> ItemOf(Window* ProgramForms::*form, QAction* Window::*item) {
  return [form, item]() -> QAction* {
    Window* window = Forms.*form;
    return window ? window->*item : nullptr;
  };
}

template <class Window>
std::function<QWidget*()> WindowOf(Window* ProgramForms::*form) {
  return [form]() -> QWidget* { return Forms.*form; };
}

struct ReportCommands {
  std::function<QWidget*()> window;
  const char* command = nullptr;  // the main window's item that shows and hides the window
  std::function<QAction*()> save, copy, print, font;
  bool hideOpenWhileShown = true;    // "Open Window" only while the window is hidden
  std::function<void()> beforeSave;  // run after the window is shown, before its save
};

struct ReportBox {
  QCheckBox* box = nullptr;
  std::function<QAction*()> item;  // the item the box shows; none for a box that only drives
};

struct ReportPage {
  QGridLayout* grid = nullptr;
  QList<ReportBox> boxes;
  ReportCommands commands;
  QPushButton* open = nullptr;
};

// A box of the time card page: the item it sets on every open time card, and whether the cards are
// rebuilt (else their columns reset) and whether the box shows the first card's item.
struct TimeCardBox {
  const char* name;
  const char* caption;
  const char* tooltip;
  QAction* TfrmTimeCard::*item;
  bool rebuild;
  bool mirrored;
};

}  // namespace tarvik
