// How the settings dialog shows times (and other values it rounds for display) and reads them back.
// A time shows the session's decimals, which are 0 until the feed sets them: a pit stop time of 31.5 s
// then reads "32". The value behind a text nobody changed is kept, so that Apply, leaving an edit or a
// save stores exactly what was there and never the rounded text.
#include <QLineEdit>

#include "common/fixed_format.h"
#include "common/rounding.h"
#include "common/time_format.h"
#include "model/model_globals.h"
#include "platform/number_conversion.h"
#include "setup/setup_form.h"

namespace tarvik {

QString TfrmSetup::SecondsText(double units, int decimals, int precision) const {
  return FormatFixed(units / UnitsPerSecond(), precision, std::max(decimals, 0));
}

QString TfrmSetup::TimeText(double units) const { return SecondsText(units, LiveSessionInfo.TimeDigits, 6); }

void TfrmSetup::ShowValue(QLineEdit* edit, double value, const QString& text) {
  edit->setText(text);
  shownValues_.insert(edit, {text, value});
}

void TfrmSetup::ShowTime(QLineEdit* edit, double units) { ShowValue(edit, units, TimeText(units)); }

// Typing marks the edit modified (setText clears the mark); the text is compared as well, for code that
// puts a text of its own into the edit.
std::optional<double> TfrmSetup::ShownValue(const QLineEdit* edit) const {
  const auto shown = shownValues_.constFind(edit);
  if (shown == shownValues_.cend() || edit->isModified() || edit->text() != shown->first) return std::nullopt;
  return shown->second;
}

std::optional<double> TfrmSetup::TimeEditUnits(const QLineEdit* edit) const {
  if (const std::optional<double> shown = ShownValue(edit)) return shown;
  const std::optional<double> seconds = TryStrToFloatLocale(edit->text().trimmed());
  if (!seconds) return std::nullopt;
  return RoundToInt(*seconds * UnitsPerSecond());
}

bool TfrmSetup::StoreTime(const QLineEdit* edit, int32_t& setting) const {
  const std::optional<double> units = TimeEditUnits(edit);
  if (units) setting = RoundToInt(*units);
  return units.has_value();
}

bool TfrmSetup::StoreTime(const QLineEdit* edit, double& setting) const {
  const std::optional<double> units = TimeEditUnits(edit);
  if (units) setting = *units;
  return units.has_value();
}

int32_t TfrmSetup::PitTimeUnits() const {
  if (const std::optional<double> shown = ShownValue(edtPitTime)) return RoundToInt(*shown);
  return RoundToInt(double(ParseTimeText(edtPitTime->text())) * std::max(LiveSessionInfo.TimeFactor, 1));
}

}  // namespace tarvik
