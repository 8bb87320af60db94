/*
 * Translates between a widget's font and text colour and the plain FontSettings values. WidgetFont
 * reads them, and SetWidgetFont applies them through FontFromSettings.
 */
#include "shell/widget_font.h"

namespace tarvik {

namespace {

// The bits add up in one number, so bold and underlined is 1 + 4 = 5. Saved styles rely on these
// values.
enum FontStyleBits { kFontBold = 1, kFontItalic = 2, kFontUnderline = 4, kFontStrikeOut = 8 };

}  // namespace

FontSettings WidgetFont(const QWidget& widget, QPalette::ColorRole textRole) {
  const QFont& font = widget.font();
  const int style = (font.bold() ? kFontBold : 0) | (font.italic() ? kFontItalic : 0) |
                    (font.underline() ? kFontUnderline : 0) | (font.strikeOut() ? kFontStrikeOut : 0);
  // pointSize is -1 for a font sized in pixels; FontFromSettings then leaves the base font's size
  // alone.
  return {font.family(), font.pointSize(), style, QColorToColor(widget.palette().color(textRole))};
}

QFont FontFromSettings(const QFont& base, const FontSettings& settings) {
  QFont font = base;
  if (!settings.name.isEmpty()) font.setFamily(settings.name);
  if (settings.size > 0) font.setPointSize(settings.size);
  font.setBold(settings.style & kFontBold);
  font.setItalic(settings.style & kFontItalic);
  font.setUnderline(settings.style & kFontUnderline);
  font.setStrikeOut(settings.style & kFontStrikeOut);
  return font;
}

void SetWidgetFont(QWidget& widget, const FontSettings& settings, QPalette::ColorRole textRole) {
  widget.setFont(FontFromSettings(widget.font(), settings));
  QPalette palette = widget.palette();
  palette.setColor(textRole, ColorToQColor(settings.color));
  widget.setPalette(palette);
}

}  // namespace tarvik
