#pragma once
// The session status grid (sgdSessionStatus: clock, elapsed, to go and the three flag times, a
// header row and a value row, each column in its own colour) and the flag banner beside it
// (imgPitStatus). The main window refreshes both from UpdateSessionStatus.
#include <QWidget>
#include <functional>

#include "common/widgets/string_grid.h"
#include "grids/session_status.h"

namespace tarvik {

class SessionStatusGrid : public StringGrid {
  Q_OBJECT

 public:
  explicit SessionStatusGrid(QWidget* parent = nullptr);

  // The headers as the grid shows them, with the last values.
  SessionStatusDisplay Display() const;
  void Show(const SessionStatusDisplay& display);

  // Where a cell's drawing failure is reported.
  std::function<void(const QString& caption)> SetCaption = [](const QString&) {};

 private:
  void DrawStatusCell(int col, int row, const QRect& rect, QPainter& painter);
};

class FlagBannerImage : public QWidget {
  Q_OBJECT

 public:
  explicit FlagBannerImage(QWidget* parent = nullptr);

  const FlagBanner& Banner() const { return banner_; }
  void Show(const FlagBanner& banner);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  FlagBanner banner_;
};

}  // namespace tarvik
