#pragma once
// The link to a spreadsheet office over its UNO bridge, and the workbooks linked through it.
//
// The office is reached on a named pipe of the current user only (never a TCP port): connecting runs
// "soffice --accept" on that pipe, which an office already running with the same profile takes up,
// and retries until a time-out. Workbooks are opened with their macros switched off. Every office
// reference lives on the link's one worker thread.
#include <QString>
#include <atomic>
#include <memory>
#include <utility>

#include "platform/spreadsheet_job.h"

namespace tarvik {

struct OfficeLinkOptions {
  QString program = QStringLiteral("/usr/lib/libreoffice/program/soffice");
  QString pipeName;       // empty: "tarvik_office_" and the user's name
  QString profileFolder;  // empty: the office's own per-user profile
  bool hidden = false;    // open workbooks without a window and run the office headless (tests)
  int timeoutMs = 60000;
  int quitTimeoutMs = 30000;  // an office told to quit that still runs after this is killed
};

class OfficeWorkbook;
struct OfficeDocument;

class OfficeLink {
 public:
  explicit OfficeLink(OfficeLinkOptions options = {});
  ~OfficeLink();
  OfficeLink(const OfficeLink&) = delete;
  OfficeLink& operator=(const OfficeLink&) = delete;

  // Attaches to the office, starting it when none answers on the pipe; throws SpreadsheetError.
  void Connect();
  // Whether an office answers on the link now (a link made later then needs no start).
  bool Connected();
  // The workbook open under that file, or (`openIfClosed`) the file opened now; throws SpreadsheetError.
  std::unique_ptr<OfficeWorkbook> LinkWorkbook(const QString& path, bool openIfClosed = true);
  // A new workbook with these worksheets, stored at `path` (.xlsx) and linked (tests start from one).
  std::unique_ptr<OfficeWorkbook> CreateWorkbook(const QString& path, const QStringList& sheetNames);
  // Ends the office that answers on the link's pipe, or that was started for it, if one does (tests).
  void Terminate();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// One linked workbook. A workbook closed in the office (or an office that ended) is lost: every
// call then throws, and Lost() says so.
class OfficeWorkbook : public SpreadsheetBackend {
 public:
  OfficeWorkbook(std::shared_ptr<OfficeLink::State> link, std::shared_ptr<void> document);
  ~OfficeWorkbook() override;

  QStringList WorksheetNames() override;
  void SetManualCalculation(bool manual) override;
  void Apply(const QList<SheetOp>& ops, qsizetype& done) override;
  QString CellText(int32_t sheet, int32_t row, int32_t column) override;
  void AddWorksheet(const QString& name) override;
  void ShowWorksheet(int32_t sheet) override;
  void Store() override;

  bool Lost() const override { return lost_; }
  // Writes handed to the office so far: one per block of cells, per number format or colour set on
  // a group of ranges, and per other operation.
  qsizetype Calls() const { return calls_; }
  // What a cell holds and its fill, as the office reports them (tests and read-back).
  SheetValue ReadCell(int32_t sheet, int32_t row, int32_t column);
  TColor ReadFill(int32_t sheet, int32_t row, int32_t column);
  // Stores a copy in the Office Open XML workbook format (.xlsx).
  void StoreAsXlsx(const QString& path);
  void Close();

 private:
  template <typename F>
  auto Call(F work) -> decltype(work(std::declval<OfficeDocument&>()));
  std::shared_ptr<OfficeLink::State> link_;
  std::shared_ptr<void> document_;  // the document's reference, touched on the worker only
  std::atomic<bool> lost_ = false;
  qsizetype calls_ = 0;
};

}  // namespace tarvik
