#include "shell/visual_style.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace tarvik {
namespace {

QPalette DarkPalette() {
  QPalette palette;
  const QColor window(45, 45, 48);
  const QColor base(30, 30, 30);
  const QColor text(230, 230, 230);
  const QColor disabled(127, 127, 127);
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::AlternateBase, window);
  palette.setColor(QPalette::ToolTipBase, window);
  palette.setColor(QPalette::ToolTipText, text);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::Button, window);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::BrightText, Qt::red);
  palette.setColor(QPalette::Link, QColor(86, 156, 214));
  palette.setColor(QPalette::Highlight, QColor(0, 120, 215));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  // A prompt in an empty field ("Select Table") reads at 4.5:1 or better on the window and the fields.
  palette.setColor(QPalette::PlaceholderText, QColor(160, 160, 160));
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, disabled);
  }
  return palette;
}

QPalette LightPalette() {
  QPalette palette = QApplication::style()->standardPalette();
  // The style's prompt text is the window text at half strength: 3.5:1 on a light field.
  palette.setColor(QPalette::PlaceholderText, QColor(100, 100, 100));
  return palette;
}

}  // namespace

bool SetVisualStyle(const QString& name) {
  const bool dark = name == kDarkStyle;
  if (!dark && name != kLightStyle) return false;
  if (QApplication::style()->name().compare("fusion", Qt::CaseInsensitive) != 0) {
    QApplication::setStyle(QStyleFactory::create("Fusion"));
  }
  QApplication::setPalette(dark ? DarkPalette() : LightPalette());
  return true;
}

}  // namespace tarvik
