/*
 * Reports the steps of a save through two functions given by the caller, one reading the caption
 * and one replacing it. The clock starts with the object, and last_ holds its reading at the
 * latest finished step.
 */
#include "shell/settings_save_progress.h"

#include "common/fixed_format.h"

namespace tarvik {

SettingsSaveProgress::SettingsSaveProgress(std::function<QString()> caption,
                                           std::function<void(const QString&)> setCaption)
    : caption_(std::move(caption)), set_caption_(std::move(setCaption)) {
  clock_.start();
}

QString SettingsSaveProgress::Seconds(qint64 milliseconds) {
  return FormatDecimals(milliseconds / 1000.0, 3);
}

void SettingsSaveProgress::Before(const QString& name) {
  set_caption_(caption_() + " Saving " + name + " Settings.");
}

void SettingsSaveProgress::After(const QString& name, bool finalDot) {
  // Read once so that both figures agree: with last_ at 1200 and now at 1500 the caption shows
  // 1.500 and (0.300).
  const qint64 now = clock_.elapsed();
  set_caption_("Saved " + (name.isEmpty() ? QString() : name + " ") + "Settings: " + Seconds(now) + " (" +
               Seconds(now - last_) + ")" + (finalDot ? "." : ""));
  last_ = now;
}

void SettingsSaveProgress::AfterFirst(const QString& name) {
  last_ = clock_.elapsed();
  set_caption_("Saved " + name + " Settings: " + Seconds(last_) + ".");
}

void SettingsSaveProgress::Step(const QString& name, const std::function<void()>& save, bool finalDot) {
  Before(name);
  save();
  After(name, finalDot);
}

}  // namespace tarvik
