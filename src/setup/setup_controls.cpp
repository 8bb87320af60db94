#include "setup/setup_controls.h"

namespace tarvik {

QLineEdit* AddEdit(QGridLayout* grid, int row, int col, const QString& caption, const char* name) {
  grid->addWidget(new QLabel(caption), row, col);
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  grid->addWidget(edit, row, col + 1);
  return edit;
}

QLabel* AddLabel(QGridLayout* grid, int row, int col, const QString& text, const char* name) {
  auto* label = new QLabel(text);
  label->setObjectName(name);
  grid->addWidget(label, row, col);
  return label;
}

QPushButton* AddButton(QGridLayout* grid, int row, int col, const QString& caption, const char* name) {
  auto* button = new QPushButton(caption);
  button->setObjectName(name);
  grid->addWidget(button, row, col);
  return button;
}

}  // namespace tarvik
