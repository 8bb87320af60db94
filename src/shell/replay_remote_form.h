#pragma once
// The replay remote: a small tool window that shows the session as it stood at an earlier elapsed
// time T while the live model goes on decoding the feed. T is typed (Go To), taken from the position
// slider, or moved by the replay timer at the chosen speed, forwards or backwards; every new T
// rebuilds the replay snapshot the main window's grids show. Live returns to the live tables.
#include <QWidget>
#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QStatusBar;
class QTimer;
class QToolButton;

namespace tarvik {

class TBrelvinTimer;

// The main window's pop-up refreshes, run every second while a snapshot is shown.
struct ReplayRemoteHooks {
  std::function<void()> RefreshPopups = [] {};
};

class TfrmReplayRemote : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmReplayRemote(QWidget* parent = nullptr);
  ~TfrmReplayRemote() override;

  // Finds T by the sender (Go To asks for it, the position slider gives its proportion of the live
  // elapsed time while it has the input focus, the replay timer steps from the last snapshot at the
  // chosen speed) and builds the snapshot at T; a T below 0 returns to the live view.
  void SetReplayElapsedTime(QObject* sender);
  void btnPlayClick();
  void btnLiveClick();
  void tbrSpeedChange();
  void edtSpeedChange();
  // Every second: the Live button's colour and, during a replay, the main window's pop-ups.
  void UpdateStatus();

  ReplayRemoteHooks Hooks;

  QPushButton* btnLive = nullptr;
  QPushButton* btnSetTargetTime = nullptr;
  QToolButton* btnPlay = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* edtSpeed = nullptr;
  QSlider* tbrSpeed = nullptr;
  QSlider* tbrPosition = nullptr;
  QToolButton* btnSeekTo = nullptr;
  QToolButton* btnPlayTo = nullptr;
  QStatusBar* StatusBar = nullptr;
  QLabel* StatusPanel0 = nullptr;
  QLabel* StatusPanel1 = nullptr;
  TBrelvinTimer* replayTimer = nullptr;
  QTimer* StatusTimer = nullptr;

 protected:
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateControls();
  // T for the sender; false when there is none (Go To with a time too large, the slider moved by the
  // program).
  bool FindTargetTime(QObject* sender, int64_t& t);
  void ShowSnapshotAt(QObject* sender, int64_t t);
  void SetLiveButtonColours(QColor background, QColor font);
};

}  // namespace tarvik
