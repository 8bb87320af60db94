#pragma once
// The captions by which saving the settings reports its steps: before a step a text is appended to the
// caption, after it the caption is replaced by what was saved with T, the seconds since the save
// began, and S, the seconds since the previous progress caption, both with three decimals.
#include <QElapsedTimer>
#include <QString>
#include <functional>

namespace tarvik {

class SettingsSaveProgress {
 public:
  SettingsSaveProgress(std::function<QString()> caption, std::function<void(const QString&)> setCaption);

  // " Saving " + name + " Settings." appended to the caption.
  void Before(const QString& name);
  // "Saved " + name + " Settings: " + T + " (" + S + ")", followed by "." when asked; an empty name
  // gives "Saved Settings: ".
  void After(const QString& name, bool finalDot = false);
  // "Saved " + name + " Settings: " + T + "." (the first step: there is no step before it).
  void AfterFirst(const QString& name);
  // Before(name), the step, After(name, finalDot).
  void Step(const QString& name, const std::function<void()>& save, bool finalDot = false);

 private:
  static QString Seconds(qint64 milliseconds);

  std::function<QString()> caption_;
  std::function<void(const QString&)> set_caption_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
};

}  // namespace tarvik
