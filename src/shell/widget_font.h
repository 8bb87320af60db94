#pragma once
// A widget's font and text colour as the settings files keep them (name, size, style bits, colour).
#include <QPalette>
#include <QWidget>

#include "shell/program_settings.h"

namespace tarvik {

FontSettings WidgetFont(const QWidget& widget, QPalette::ColorRole textRole);
// An empty name or a size of 0 keeps the widget's own.
void SetWidgetFont(QWidget& widget, const FontSettings& settings, QPalette::ColorRole textRole);
QFont FontFromSettings(const QFont& base, const FontSettings& settings);

}  // namespace tarvik
