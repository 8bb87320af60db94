#include "platform/office/office_link.h"

#include <signal.h>
#include <sys/types.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <csignal>
#include <mutex>
#include <thread>

#include "platform/office/office_document.h"
#include "platform/office/office_process.h"
#include "platform/office/office_worker.h"
#include "platform/office/sheet_job_writes.h"

namespace tarvik {

namespace uno = css::uno;
using rtl::OUString;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

namespace {

OUString FileUrl(const QString& path) {
  return ToOffice(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded));
}

css::beans::PropertyValue Property(const char* name, const uno::Any& value) {
  css::beans::PropertyValue property;
  property.Name = OUString::createFromAscii(name);
  property.Value = value;
  return property;
}

uno::Sequence<css::beans::PropertyValue> Properties(std::initializer_list<css::beans::PropertyValue> list) {
  return uno::Sequence<css::beans::PropertyValue>(list.begin(), sal_Int32(list.size()));
}

QString DefaultPipeName() {
  QString user = qEnvironmentVariable("USER");
  if (user.isEmpty()) user = QString::number(QDir::homePath().size());
  return "tarvik_office_" + user;
}

}  // namespace

struct OfficeLink::State {
  OfficeLinkOptions options;
  Reference<uno::XComponentContext> local, remote;
  Reference<css::frame::XDesktop2> desktop;
  qint64 started = 0;   // the process id of the office program started last
  OfficeWorker worker;  // last member: started last, and every reference above is released on it

  ~State() {
    worker.Run([this] {
      desktop.clear();
      remote.clear();
      local.clear();
    });
  }

  // Runs `work` on the worker, turning the office's exceptions into SpreadsheetError.
  template <typename F>
  auto Run(F work) -> decltype(work()) {
    return worker.Run([&]() -> decltype(work()) {
      try {
        return work();
      } catch (const uno::Exception& e) {
        throw SpreadsheetError(FromOffice(e.Message).toStdString());
      }
    });
  }

  // A write to the pipe of an office that ended must fail with an error the link reports, not end the
  // program with SIGPIPE.
  static void IgnoreBrokenPipes() {
    static std::once_flag once;
    std::call_once(once, [] {
      struct sigaction ignore {};
      ignore.sa_handler = SIG_IGN;
      sigemptyset(&ignore.sa_mask);
      sigaction(SIGPIPE, &ignore, nullptr);
    });
  }

  bool Resolve() {
    const Reference<css::bridge::XUnoUrlResolver> resolver = css::bridge::UnoUrlResolver::create(local);
    const OUString url = "uno:pipe,name=" + ToOffice(options.pipeName) + ";urp;StarOffice.ComponentContext";
    try {
      remote.set(resolver->resolve(url), UNO_QUERY_THROW);
      return true;
    } catch (const css::connection::NoConnectException&) {
      return false;
    }
  }

  void StartOffice() { started = StartOfficeProcess(options); }

  // Whether the office program started last still runs: it is either starting up or it is the office
  // (a start that found an office running hands its request over and ends).
  bool StartedStillRuns() const { return started > 0 && ::kill(pid_t(started), 0) == 0; }

  bool Alive() {
    if (!desktop.is()) return false;
    try {
      desktop->getComponents();
      return true;
    } catch (const uno::RuntimeException&) {
      desktop.clear();
      remote.clear();
      return false;
    }
  }

  // The workbook of `path` in the office, opened when `openIfClosed`; on the worker.
  OfficeDocument* OpenDocument(const QString& path, bool openIfClosed);

  void Bootstrap() {
    if (local.is()) return;
    IgnoreBrokenPipes();
    const QString program = QFileInfo(options.program).absolutePath();
    if (qEnvironmentVariableIsEmpty("URE_BOOTSTRAP"))
      qputenv("URE_BOOTSTRAP", ("vnd.sun.star.pathname:" + program + "/fundamentalrc").toLocal8Bit());
    local = cppu::defaultBootstrap_InitialComponentContext();
  }

  // Attaches to an office that answers on the pipe, never starting one; false when none answers.
  bool Attach() {
    if (Alive()) return true;
    Bootstrap();
    if (!Resolve()) return false;
    desktop = css::frame::Desktop::create(remote);
    return true;
  }

  void Connect() {
    if (Alive()) return;
    Bootstrap();
    if (!Resolve()) {
      // An office still ending may take the request and drop it: the program then ends at once, and
      // it is started again. One that still runs is starting (a busy machine may take many seconds):
      // starting another beside it would leave offices behind.
      QElapsedTimer waited, sinceStart;
      waited.start();
      if (!StartedStillRuns()) StartOffice();
      sinceStart.start();
      while (!Resolve()) {
        if (waited.elapsed() > options.timeoutMs)
          throw SpreadsheetError("The office did not answer on its pipe.");
        if (sinceStart.elapsed() > 1000 && !StartedStillRuns()) {
          StartOffice();
          sinceStart.restart();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    }
    desktop = css::frame::Desktop::create(remote);
  }

  // Asks the office on the pipe to quit. An office started for the pipe that does not answer (it is
  // still starting), that refuses or that has not ended within the time-out is killed: none is left
  // running behind the link.
  void Terminate() {
    const QList<qint64> office = OfficeProcesses(options.pipeName);
    bool quitting = false;
    try {
      quitting = Attach() && desktop->terminate();
    } catch (const uno::Exception&) {
      quitting = true;  // the office went away while ending
    }
    desktop.clear();
    remote.clear();
    if (!quitting || !AllEndWithin(office, options.quitTimeoutMs)) KillOfficeProcesses(options.pipeName);
  }
};

OfficeLink::OfficeLink(OfficeLinkOptions options) : state_(std::make_shared<State>()) {
  if (options.pipeName.isEmpty()) options.pipeName = DefaultPipeName();
  state_->options = std::move(options);
}

OfficeLink::~OfficeLink() = default;

void OfficeLink::Connect() {
  state_->Run([this] { state_->Connect(); });
}

bool OfficeLink::Connected() {
  return state_->Run([this] { return state_->Alive(); });
}

namespace {

uno::Sequence<css::beans::PropertyValue> XlsxFilter() {
  return Properties({Property("FilterName", uno::Any(OUString("Calc MS Excel 2007 XML"))),
                     Property("Overwrite", uno::Any(true))});
}

}  // namespace

std::unique_ptr<OfficeWorkbook> OfficeLink::CreateWorkbook(const QString& path,
                                                           const QStringList& sheetNames) {
  state_->Run([&] {
    state_->Connect();
    const uno::Sequence<css::beans::PropertyValue> arguments =
        Properties({Property("Hidden", uno::Any(state_->options.hidden))});
    const Reference<css::sheet::XSpreadsheetDocument> document(
        state_->desktop->loadComponentFromURL("private:factory/scalc", "_blank", 0, arguments),
        UNO_QUERY_THROW);
    const Reference<css::sheet::XSpreadsheets> sheets = document->getSheets();
    const uno::Sequence<OUString> existing = sheets->getElementNames();
    for (qsizetype i = 0; i < sheetNames.size(); ++i)
      sheets->insertNewByName(ToOffice(sheetNames[i]), sal_Int16(i));
    for (const OUString& name : existing) sheets->removeByName(name);
    Reference<css::frame::XStorable>(document, UNO_QUERY_THROW)->storeAsURL(FileUrl(path), XlsxFilter());
  });
  return LinkWorkbook(path, false);
}

std::unique_ptr<OfficeWorkbook> OfficeLink::LinkWorkbook(const QString& path, bool openIfClosed) {
  const std::shared_ptr<State> state = state_;
  auto* linked = state->Run([&]() -> OfficeDocument* {
    // An office that was ending may take the link and then go away: link again to one that answers.
    for (int attempt = 1;; ++attempt) {
      try {
        return state->OpenDocument(path, openIfClosed);
      } catch (const uno::RuntimeException&) {
        state->desktop.clear();
        state->remote.clear();
        if (attempt == 3) throw;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
      }
    }
  });
  std::shared_ptr<void> document(
      linked, [state](void* p) { state->worker.Run([p] { delete static_cast<OfficeDocument*>(p); }); });
  return std::make_unique<OfficeWorkbook>(state, std::move(document));
}

OfficeDocument* OfficeLink::State::OpenDocument(const QString& path, bool openIfClosed) {
  Connect();
  const OUString url = FileUrl(path);
  Reference<css::sheet::XSpreadsheetDocument> document;
  const Reference<css::container::XEnumeration> open = desktop->getComponents()->createEnumeration();
  while (!document.is() && open->hasMoreElements()) {
    const Reference<css::frame::XModel> model(open->nextElement(), UNO_QUERY);
    if (model.is() && model->getURL() == url) document.set(model, UNO_QUERY);
  }
  if (!document.is() && openIfClosed) {
    const uno::Sequence<css::beans::PropertyValue> arguments =
        Properties({Property("Hidden", uno::Any(options.hidden)),
                    Property("MacroExecutionMode", uno::Any(css::document::MacroExecMode::NEVER_EXECUTE))});
    document.set(desktop->loadComponentFromURL(url, "_blank", 0, arguments), UNO_QUERY);
  }
  if (!document.is()) throw SpreadsheetError("The workbook is not open in the office.");
  return new OfficeDocument(document);
}

void OfficeLink::Terminate() {
  state_->worker.Run([this] { state_->Terminate(); });
}

using Document = OfficeDocument;

OfficeWorkbook::OfficeWorkbook(std::shared_ptr<OfficeLink::State> link, std::shared_ptr<void> document)
    : link_(std::move(link)), document_(std::move(document)) {}

OfficeWorkbook::~OfficeWorkbook() = default;

template <typename F>
auto OfficeWorkbook::Call(F work) -> decltype(work(std::declval<OfficeDocument&>())) {
  if (lost_) throw SpreadsheetError("The workbook is no longer open in the office.");
  Document& d = *static_cast<Document*>(document_.get());
  return link_->worker.Run([&]() -> decltype(work(d)) {
    try {
      return work(d);
    } catch (const css::lang::DisposedException&) {
      lost_ = true;
      throw SpreadsheetError("The workbook is no longer open in the office.");
    } catch (const uno::Exception& e) {
      throw SpreadsheetError(FromOffice(e.Message).toStdString());
    }
  });
}

QStringList OfficeWorkbook::WorksheetNames() {
  return Call([](Document& d) {
    QStringList names;
    for (const OUString& name : d.sheets->getElementNames()) names << FromOffice(name);  // in tab order
    // A workbook holds a worksheet at least: one that lists none was closed in the office.
    if (names.isEmpty()) throw css::lang::DisposedException();
    return names;
  });
}

void OfficeWorkbook::SetManualCalculation(bool manual) {
  Call([manual](Document& d) { d.calculation->enableAutomaticCalculation(!manual); });
}

void OfficeWorkbook::Apply(const QList<SheetOp>& ops, qsizetype& done) {
  Call([&](Document& d) { calls_ += WriteSheetOps(d, ops, done); });
}

void OfficeWorkbook::AddWorksheet(const QString& name) {
  Call([&](Document& d) { d.sheets->insertNewByName(ToOffice(name), sal_Int16(d.sheetList->getCount())); });
}

void OfficeWorkbook::ShowWorksheet(int32_t sheet) {
  Call([&](Document& d) {
    // A workbook opened without a window has no view to show it in.
    const Reference<css::sheet::XSpreadsheetView> view(d.model->getCurrentController(), UNO_QUERY);
    if (view.is()) view->setActiveSheet(Worksheet(d, sheet));
  });
}

QString OfficeWorkbook::CellText(int32_t sheet, int32_t row, int32_t column) {
  return Call([&](Document& d) {
    const Reference<css::table::XCell> cell =
        RangeOf(d, Worksheet(d, sheet), SheetRange::Cell(row, column))->getCellByPosition(0, 0);
    return FromOffice(Reference<css::text::XTextRange>(cell, UNO_QUERY_THROW)->getString());
  });
}

SheetValue OfficeWorkbook::ReadCell(int32_t sheet, int32_t row, int32_t column) {
  return Call([&](Document& d) {
    const Reference<css::table::XCell> cell =
        RangeOf(d, Worksheet(d, sheet), SheetRange::Cell(row, column))->getCellByPosition(0, 0);
    switch (cell->getType()) {
      case css::table::CellContentType_VALUE: {
        sal_Int32 key = 0;
        Reference<css::beans::XPropertySet>(cell, UNO_QUERY_THROW)->getPropertyValue("NumberFormat") >>= key;
        OUString code;
        const Reference<css::util::XNumberFormatsSupplier> supplier(d.document, UNO_QUERY_THROW);
        supplier->getNumberFormats()->getByKey(key)->getPropertyValue("FormatString") >>= code;
        const QString format = FromOffice(code);
        return SheetValue::Value(cell->getValue(), format == "General" ? QString() : format);
      }
      case css::table::CellContentType_TEXT:
        return SheetValue::Literal(
            FromOffice(Reference<css::text::XTextRange>(cell, UNO_QUERY_THROW)->getString()));
      case css::table::CellContentType_FORMULA:
        return SheetValue::Calculated(FromOffice(cell->getFormula()));
      default:
        return SheetValue::Blank();
    }
  });
}

TColor OfficeWorkbook::ReadFill(int32_t sheet, int32_t row, int32_t column) {
  return Call([&](Document& d) {
    sal_Int32 rgb = -1;
    Reference<css::beans::XPropertySet>(RangeOf(d, Worksheet(d, sheet), SheetRange::Cell(row, column)),
                                        UNO_QUERY_THROW)
        ->getPropertyValue("CellBackColor") >>= rgb;
    return rgb < 0 ? TColor(0xFFFFFFFF) : TColor(OfficeRgb(TColor(rgb)));  // the swap is its own inverse
  });
}

void OfficeWorkbook::Store() {
  Call([](Document& d) { Reference<css::frame::XStorable>(d.document, UNO_QUERY_THROW)->store(); });
}

void OfficeWorkbook::StoreAsXlsx(const QString& path) {
  Call([&](Document& d) {
    Reference<css::frame::XStorable>(d.document, UNO_QUERY_THROW)->storeToURL(FileUrl(path), XlsxFilter());
  });
}

void OfficeWorkbook::Close() {
  Call([](Document& d) { Reference<css::util::XCloseable>(d.document, UNO_QUERY_THROW)->close(true); });
  lost_ = true;
}

}  // namespace tarvik
