#pragma once
// The legend of the primary track map: the car glyphs and colour bars the map uses, drawn once a
// second in the map's current colours, font and options. A double click switches the border off and
// on, keeping the size of what it shows.
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include "common/widgets/dockable_form.h"
#include "trackmap/map_legend.h"

namespace tarvik {

class TfrmLegend : public TDockableForm {
  Q_OBJECT

 public:
  explicit TfrmLegend(QWidget* owner = nullptr);
  ~TfrmLegend() override;

  // The timer's tick: draws the legend while the window shows and the primary map exists.
  void UpdateDisplay();
  void imgLegendDblClick();
  // What the legend takes from the primary map now.
  static TLegendLook LookOfPrimaryMap();

  QLabel* imgLegend = nullptr;
  QTimer* Timer = nullptr;
  QImage Picture;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The legend window (created with the program's other windows; none until then).
extern QPointer<TfrmLegend> frmLegend;

}  // namespace tarvik
