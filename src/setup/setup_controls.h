#pragma once
// The settings dialog's labelled controls, placed in a grid: the caption in one cell, the control
// (named as the pages name it) in the next.
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tarvik {

QLineEdit* AddEdit(QGridLayout* grid, int row, int col, const QString& caption, const char* name);
QLabel* AddLabel(QGridLayout* grid, int row, int col, const QString& text, const char* name);
QPushButton* AddButton(QGridLayout* grid, int row, int col, const QString& caption, const char* name);

}  // namespace tarvik
