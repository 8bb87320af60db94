#include "setup/setup_controls.h"

#include <cmath>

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

void ShowColourLabel(QLabel& label, TColor colour) {
  QPalette palette = label.palette();
  palette.setColor(QPalette::Window, ColorToQColor(colour));
  const double brightness = ColorBrightness(colour);
  if (std::abs(brightness - ColorBrightness(QColorToColor(palette.color(QPalette::WindowText)))) < 51)
    palette.setColor(QPalette::WindowText, brightness < 50 ? Qt::white : Qt::black);
  label.setAutoFillBackground(true);
  label.setPalette(palette);
}

}  // namespace tarvik
