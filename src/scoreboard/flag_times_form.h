#pragma once
// The flag times window: one row per flag period of the session database's flag statistics table,
// coloured by the period's flag. Its column layout lives in DataFolder + "FlagTimes.dbg".
#include <QKeySequence>

#include "common/widgets/dockable_form.h"
#include "scoreboard/flag_times_rows.h"

class QMenu;
class QPainter;

namespace tarvik {

class StringGrid;

class TfrmFlagTimes : public TDockableForm {
  Q_OBJECT

 public:
  explicit TfrmFlagTimes(QWidget* owner = nullptr);

  StringGrid* dbgResults = nullptr;
  QMenu* ppmMenu = nullptr;
  QAction *mnuRefresh, *mnuPrint, *mnuSaveCSV, *mnuCopyToClipboard, *mnuCopyImageToClipboard, *mnuClose,
      *mnuHideColumn, *mnuResetColumns, *mnuSavelayout, *mnuLoadLayout, *mnuSetFont;
  // The column chosen by the last right-click for "Hide Column"; -1 when none.
  int ActiveCol = -1;

  // The periods re-read after each drain that may have changed them.
  bool Follows(DataChange change) const override;
  void RefreshContents(DataChange change) override;
  const FlagPeriodRows& Periods() const { return periods_; }

  void ResetColumns();
  void LoadLayout();
  void SaveLayout() const;
  void HideColumn();
  void SaveCSV();
  void CopyToClipboard();
  // "Set Font": the window and its grid take the chosen font, kept with the window's settings.
  void SetFont();
  void setActiveCol(const QPoint& at);

  void SaveOwnSettings(IniFile& ini, const QString& section) const override;
  void LoadOwnSettings(const IniFile& ini, const QString& section) override;

 private:
  void FillGrid();
  void UseFont(const QFont& font);
  void dbgResultsDrawColumnCell(int col, int row, const QRect& rect, QPainter& painter);
  QAction* AddCommand(const char* name, const QString& caption, void (TfrmFlagTimes::*handler)(),
                      const QKeySequence& shortcut = {});

  FlagPeriodRows periods_;
};

}  // namespace tarvik
