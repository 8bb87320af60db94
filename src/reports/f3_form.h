#pragma once
// The lap times analysis window (F3): a dockable pop-up whose string grid shows every lap of the chosen
// cars side by side, with their averages and rankings, the option menu that chooses them, the lap
// invalidation command and the outputs. The calculation, the cell looks and the hints are window-free
// (lap_times_*.h); this class wires them to the grid, the menu, the mouse and the dialogs. It
// recalculates at the display tick after a drain that completed a lap unless "Manual Update" is checked,
// drawing again only the columns of the cars whose laps changed.
#include "common/colours.h"
#include "reports/analysis_form.h"
#include "reports/lap_times_calculation.h"

namespace tarvik {

class TF3 : public TAnalysisForm {
  Q_OBJECT

 public:
  explicit TF3(QWidget* owner = nullptr);

  bool Follows(DataChange change) const override {
    return change == DataChange::Laps && !mnuManualUpdate->isChecked();
  }
  void RefreshContents(DataChange change) override;
  void LoadOwnSettings(const IniFile& ini, const QString& section) override;
  void SaveOwnSettings(IniFile& ini, const QString& section) const override;

  // Sets the caption and the chosen section, then calculates. A failure shows in the caption.
  void FormShow();
  void CalculateLapTimes();
  void toggleMenuItem(QAction* sender) override;
  void ppmMenuPopup() override;
  void sgdResultsMouseMove(int col, int row);
  // The time card of the clicked column's car.
  void sgdResultsDblClick() override;
  void mnuInvalidateLapClick();
  void mnuLapsToAverageClick();
  void mnuExcludeSlowLapsClick();
  void mnuExcludeShortStintClick();
  void SelectOnlyMyClass();
  void mnuAllClassesClick();
  void SetHighlightColor();
  void CopyToClipboard(bool strip);
  void mnuSaveCSVClick() override;

  LapTimesCalculation Calculation;
  int32_t SelectedSection = 0;
  QString SelectedSectionName;
  int32_t MinStintLaps = 0;
  TColor TowLapColor = 0x808080;

  QMenu* mnuSelectSectionMenu = nullptr;
  QMenu* mnuClassesMenu = nullptr;
  QAction *mnuSectionAnalysis, *mnuSelectSection, *mnuShowAll, *mnuExcludeOtherClasses, *mnuClasses,
      *mnuMyClass, *mnuAllClasses, *mnuSortByLapTimes, *mnuVsLaps, *mnuTOD, *mnuShowSpeed, *mnuShowAverages,
      *mnuLapsToAverage, *mnuTowFilter, *mnuHighlightTow, *mnuHighlightP2PLaps, *mnuSetHighlightColor;
  QAction *mnuStintAverages, *mnusnn, *mnuCarColorRows, *mnuSetFont, *mnuInvalidateLap, *mnuAutoSize,
      *mnuExcludeSlowLaps, *mnuExcludeShortStint, *mnuCopyToClipboard, *mnuCopyRAWToClipboard,
      *mnuCopyGraphicToClipboard, *mnuSaveCSV, *mnuPrint, *mnuClose, *mnuRefresh;
  QAction* mnuManualUpdate = nullptr;

  LapTimesOptions Options() const;

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildMenu();
  QString SessionTail() const;
  void DrawCell(int col, int row, const QRect& rect, QPainter& painter) const override;
  void AutoSize();
  QString SlowLapSeconds() const;
};

}  // namespace tarvik
