#pragma once
// The alert banner: a borderless, see-through, stay-on-top square over the middle of the main window
// that shows one message in large type: the about banner at start (with its picture, hidden after 10
// s by its timer) and the "Loading Session" banner of a session restore, whose label the restore
// writes its progress into. A click on the text hides it unless a caller took the click away.
//
// Callers set AlertText, may change the colour, the label's font and alignment, the picture's
// visibility, OnTextClick and the timer's interval, then show the form and call ArmTimer.
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace tarvik {

class TfrmAlert : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmAlert(QWidget* owner = nullptr);

  QString AlertText;
  QLabel* imgAlert = nullptr;
  QLabel* txtAlert = nullptr;
  // Hides the banner when it ticks; interval 0 means no tick.
  QTimer* Timer = nullptr;
  // What a click on the text does; HideAlert unless a caller cleared it.
  std::function<void()> OnTextClick;

  // Starts the timer when it has an interval (a timer of interval 0 never ticks).
  void ArmTimer();
  void FormShow();
  void HideAlert();
  void FormHide();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tarvik
