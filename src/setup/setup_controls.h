#pragma once
// The settings dialog's labelled controls, placed in a grid: the caption in one cell, the control
// (named as the pages name it) in the next.
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/colours.h"
#include "common/widgets/drop_down_combo_box.h"

namespace tarvik {

QLineEdit* AddEdit(QGridLayout* grid, int row, int col, const QString& caption, const char* name);
QLabel* AddLabel(QGridLayout* grid, int row, int col, const QString& text, const char* name);
QPushButton* AddButton(QGridLayout* grid, int row, int col, const QString& caption, const char* name);

// A label that takes a colour as its background; its text turns white or black when its colour is too
// close in brightness to stay legible.
void ShowColourLabel(QLabel& label, TColor colour);

}  // namespace tarvik
