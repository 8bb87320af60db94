#include "platform/office/office_link.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCalculatable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <map>
#include <thread>

#include "platform/office/office_worker.h"

namespace tarvik {

namespace uno = css::uno;
using rtl::OUString;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;

namespace {

OUString ToOffice(const QString& text) {
  return OUString(reinterpret_cast<const sal_Unicode*>(text.utf16()), sal_Int32(text.size()));
}

QString FromOffice(const OUString& text) {
  return QString(reinterpret_cast<const QChar*>(text.getStr()), text.getLength());
}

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

  void StartOffice() {
    QStringList arguments{"--accept=pipe,name=" + options.pipeName + ";urp;StarOffice.ComponentContext",
                          "--norestore", "--nologo", "--nodefault", "--nolockcheck"};
    if (!options.profileFolder.isEmpty())
      arguments << "-env:UserInstallation=" + QUrl::fromLocalFile(options.profileFolder).toString();
    if (options.hidden)
      arguments << "--headless"
                << "--invisible";
    if (!QProcess::startDetached(options.program, arguments))
      throw SpreadsheetError("The office program could not be started.");
  }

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

  void Connect() {
    if (Alive()) return;
    if (!local.is()) {
      const QString program = QFileInfo(options.program).absolutePath();
      if (qEnvironmentVariableIsEmpty("URE_BOOTSTRAP"))
        qputenv("URE_BOOTSTRAP", ("vnd.sun.star.pathname:" + program + "/fundamentalrc").toLocal8Bit());
      local = cppu::defaultBootstrap_InitialComponentContext();
    }
    if (!Resolve()) {
      // An office still ending may take the request and drop it: ask again every few seconds.
      QElapsedTimer waited, sinceStart;
      waited.start();
      StartOffice();
      sinceStart.start();
      while (!Resolve()) {
        if (waited.elapsed() > options.timeoutMs)
          throw SpreadsheetError("The office did not answer on its pipe.");
        if (sinceStart.elapsed() > 8000) {
          StartOffice();
          sinceStart.restart();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    }
    desktop = css::frame::Desktop::create(remote);
  }
};

// A linked document and the number formats it was given, both used on the worker only.
struct OfficeDocument {
  Reference<css::sheet::XSpreadsheetDocument> document;
  std::map<QString, sal_Int32> formats;
};

OfficeLink::OfficeLink(OfficeLinkOptions options) : state_(std::make_shared<State>()) {
  if (options.pipeName.isEmpty()) options.pipeName = DefaultPipeName();
  state_->options = std::move(options);
}

OfficeLink::~OfficeLink() = default;

void OfficeLink::Connect() {
  state_->Run([this] { state_->Connect(); });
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
    state->Connect();
    const OUString url = FileUrl(path);
    Reference<css::sheet::XSpreadsheetDocument> document;
    const Reference<css::container::XEnumeration> open = state->desktop->getComponents()->createEnumeration();
    while (!document.is() && open->hasMoreElements()) {
      const Reference<css::frame::XModel> model(open->nextElement(), UNO_QUERY);
      if (model.is() && model->getURL() == url) document.set(model, UNO_QUERY);
    }
    if (!document.is() && openIfClosed) {
      const uno::Sequence<css::beans::PropertyValue> arguments =
          Properties({Property("Hidden", uno::Any(state->options.hidden)),
                      Property("MacroExecutionMode", uno::Any(css::document::MacroExecMode::NEVER_EXECUTE))});
      document.set(state->desktop->loadComponentFromURL(url, "_blank", 0, arguments), UNO_QUERY);
    }
    if (!document.is()) throw SpreadsheetError("The workbook is not open in the office.");
    return new OfficeDocument{document, {}};
  });
  std::shared_ptr<void> document(
      linked, [state](void* p) { state->worker.Run([p] { delete static_cast<OfficeDocument*>(p); }); });
  return std::make_unique<OfficeWorkbook>(state, std::move(document));
}

void OfficeLink::Terminate() {
  state_->worker.Run([this] {
    try {
      if (state_->Alive()) state_->desktop->terminate();
    } catch (const uno::Exception&) {
      // The office went away while ending: it has ended.
    }
    state_->desktop.clear();
    state_->remote.clear();
  });
}

namespace {

using Document = OfficeDocument;

Reference<css::sheet::XSpreadsheet> Worksheet(Document& d, int32_t number) {
  const Reference<css::container::XIndexAccess> sheets(d.document->getSheets(), UNO_QUERY_THROW);
  if (number < 1 || number > sheets->getCount()) throw SpreadsheetError("No such worksheet.");
  return Reference<css::sheet::XSpreadsheet>(sheets->getByIndex(number - 1), UNO_QUERY_THROW);
}

Reference<css::table::XCellRange> RangeOf(const Reference<css::sheet::XSpreadsheet>& sheet,
                                          const SheetRange& r) {
  if (!r.Valid()) throw SpreadsheetError("The cell address is not valid.");
  return sheet->getCellRangeByPosition(r.column1 - 1, r.row1 - 1, r.column2 - 1, r.row2 - 1);
}

sal_Int32 FormatKey(Document& d, const QString& code) {
  if (const auto found = d.formats.find(code); found != d.formats.end()) return found->second;
  const Reference<css::util::XNumberFormatsSupplier> supplier(d.document, UNO_QUERY_THROW);
  const Reference<css::util::XNumberFormats> formats = supplier->getNumberFormats();
  const css::lang::Locale english(OUString("en"), OUString("US"), OUString());
  sal_Int32 key = formats->queryKey(ToOffice(code), english, false);
  if (key < 0) key = formats->addNew(ToOffice(code), english);
  d.formats[code] = key;
  return key;
}

void SetValue(Document& d, const Reference<css::table::XCell>& cell, const SheetValue& value) {
  switch (value.kind) {
    case SheetValue::Kind::Empty:
      cell->setFormula(OUString());
      break;
    case SheetValue::Kind::Text:
      Reference<css::text::XTextRange>(cell, UNO_QUERY_THROW)->setString(ToOffice(value.text));
      break;
    case SheetValue::Kind::Number:
      cell->setValue(value.number);
      if (!value.format.isEmpty())
        Reference<css::beans::XPropertySet>(cell, UNO_QUERY_THROW)
            ->setPropertyValue("NumberFormat", uno::Any(FormatKey(d, value.format)));
      break;
    case SheetValue::Kind::Formula:
      cell->setFormula(ToOffice(value.text));
      break;
  }
}

bool Vacant(const Reference<css::table::XCell>& cell) {
  return cell->getType() == css::table::CellContentType_EMPTY ||
         Reference<css::text::XTextRange>(cell, UNO_QUERY_THROW)->getString() == "-";
}

void SetProperty(const Reference<css::table::XCellRange>& range, const char* name, const uno::Any& value) {
  Reference<css::beans::XPropertySet>(range, UNO_QUERY_THROW)
      ->setPropertyValue(OUString::createFromAscii(name), value);
}

void ApplyOne(Document& d, const Reference<css::sheet::XSpreadsheet>& sheet, const SheetOp& op) {
  const Reference<css::table::XCellRange> range = RangeOf(sheet, op.range);
  switch (op.kind) {
    case SheetOpKind::SetCell:
      SetValue(d, range->getCellByPosition(0, 0), op.value);
      break;
    case SheetOpKind::SetCellIfVacant: {
      const Reference<css::table::XCell> cell = range->getCellByPosition(0, 0);
      if (Vacant(cell)) SetValue(d, cell, op.value);
      break;
    }
    case SheetOpKind::Clear: {
      using namespace css::sheet::CellFlags;
      Reference<css::sheet::XSheetOperation>(range, UNO_QUERY_THROW)
          ->clearContents(VALUE | DATETIME | STRING | ANNOTATION | FORMULA | HARDATTR | STYLES | EDITATTR |
                          FORMATTED);
      break;
    }
    case SheetOpKind::Fill:
      SetProperty(range, "CellBackColor", uno::Any(sal_Int32(OfficeRgb(op.color))));
      break;
    case SheetOpKind::FontColor:
      SetProperty(range, "CharColor", uno::Any(sal_Int32(OfficeRgb(op.color))));
      break;
    case SheetOpKind::RowFont: {
      const sal_Int32 columns =
          Reference<css::table::XColumnRowRange>(sheet, UNO_QUERY_THROW)->getColumns()->getCount();
      const Reference<css::table::XCellRange> rows =
          sheet->getCellRangeByPosition(0, op.range.row1 - 1, columns - 1, op.range.row2 - 1);
      SetProperty(rows, "CharColor", uno::Any(sal_Int32(OfficeRgb(op.color))));
      SetProperty(rows, "CharWeight",
                  uno::Any(op.bold ? css::awt::FontWeight::BOLD : css::awt::FontWeight::NORMAL));
      break;
    }
    case SheetOpKind::ColumnWidth: {
      const Reference<css::beans::XPropertySet> column(
          Reference<css::table::XColumnRowRange>(range, UNO_QUERY_THROW)->getColumns()->getByIndex(0),
          UNO_QUERY_THROW);
      column->setPropertyValue("Width", uno::Any(sal_Int32(op.width * 200)));  // 1/100 mm per character
      break;
    }
  }
}

// Holds the document's views still while a job writes, so they repaint once.
class ControllerLock {
 public:
  explicit ControllerLock(Document& d) : model_(d.document, UNO_QUERY) {
    if (model_.is()) model_->lockControllers();
  }
  ~ControllerLock() {
    try {
      if (model_.is()) model_->unlockControllers();
    } catch (const uno::Exception&) {
      // The document went away during the job; nothing is left to unlock.
    }
  }
  ControllerLock(const ControllerLock&) = delete;
  ControllerLock& operator=(const ControllerLock&) = delete;

 private:
  Reference<css::frame::XModel> model_;
};

}  // namespace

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
    const Reference<css::container::XIndexAccess> sheets(d.document->getSheets(), UNO_QUERY_THROW);
    for (sal_Int32 i = 0; i < sheets->getCount(); ++i)
      names << FromOffice(
          Reference<css::container::XNamed>(sheets->getByIndex(i), UNO_QUERY_THROW)->getName());
    return names;
  });
}

void OfficeWorkbook::SetManualCalculation(bool manual) {
  Call([manual](Document& d) {
    Reference<css::sheet::XCalculatable>(d.document, UNO_QUERY_THROW)->enableAutomaticCalculation(!manual);
  });
}

namespace {

// A value that a run of cells takes through one array write: numbers and literal texts.
bool Batchable(const SheetOp& op) {
  return op.kind == SheetOpKind::SetCell && op.range.Valid() &&
         (op.value.kind == SheetValue::Kind::Number || op.value.kind == SheetValue::Kind::Text);
}

// How many ops from `first` form a run: cells side by side in one row of one sheet.
qsizetype RunLength(const QList<SheetOp>& ops, qsizetype first) {
  qsizetype end = first + 1;
  while (end < ops.size() && Batchable(ops[end]) && ops[end].sheet == ops[first].sheet &&
         ops[end].range.row1 == ops[first].range.row1 &&
         ops[end].range.column1 == ops[first].range.column1 + (end - first))
    ++end;
  return end - first;
}

// Writes a run of cells with one array call, then the number formats the run's numbers carry.
void ApplyRun(Document& d, const Reference<css::sheet::XSpreadsheet>& sheet, const QList<SheetOp>& ops,
              qsizetype first, qsizetype count) {
  const SheetRange& start = ops[first].range;
  const SheetRange whole{start.row1, start.column1, start.row1, start.column1 + int32_t(count) - 1};
  const Reference<css::table::XCellRange> range = RangeOf(sheet, whole);
  uno::Sequence<uno::Any> row(static_cast<sal_Int32>(count));
  uno::Any* cells = row.getArray();
  for (qsizetype k = 0; k < count; ++k) {
    const SheetValue& value = ops[first + k].value;
    cells[k] =
        value.kind == SheetValue::Kind::Number ? uno::Any(value.number) : uno::Any(ToOffice(value.text));
  }
  Reference<css::sheet::XCellRangeData>(range, UNO_QUERY_THROW)
      ->setDataArray(uno::Sequence<uno::Sequence<uno::Any>>(&row, 1));
  for (qsizetype k = 0; k < count;) {
    const QString& format = ops[first + k].value.format;
    qsizetype same = 1;
    while (k + same < count && ops[first + k + same].value.format == format) ++same;
    if (!format.isEmpty())
      SetProperty(range->getCellRangeByPosition(sal_Int32(k), 0, sal_Int32(k + same - 1), 0), "NumberFormat",
                  uno::Any(FormatKey(d, format)));
    k += same;
  }
}

}  // namespace

void OfficeWorkbook::Apply(const QList<SheetOp>& ops, qsizetype& done) {
  Call([&](Document& d) {
    ControllerLock lock(d);
    int32_t sheetNumber = 0;
    Reference<css::sheet::XSpreadsheet> sheet;
    for (qsizetype i = 0; i < ops.size();) {
      const SheetOp& op = ops[i];
      if (op.sheet != sheetNumber) {
        sheet = Worksheet(d, op.sheet);
        sheetNumber = op.sheet;
      }
      const qsizetype run = Batchable(op) ? RunLength(ops, i) : 1;
      if (run > 1) {
        ApplyRun(d, sheet, ops, i, run);
      } else {
        ApplyOne(d, sheet, op);
      }
      ++calls_;
      done += run;
      i += run;
    }
  });
}

QString OfficeWorkbook::CellText(int32_t sheet, int32_t row, int32_t column) {
  return Call([&](Document& d) {
    const Reference<css::table::XCell> cell =
        RangeOf(Worksheet(d, sheet), SheetRange::Cell(row, column))->getCellByPosition(0, 0);
    return FromOffice(Reference<css::text::XTextRange>(cell, UNO_QUERY_THROW)->getString());
  });
}

SheetValue OfficeWorkbook::ReadCell(int32_t sheet, int32_t row, int32_t column) {
  return Call([&](Document& d) {
    const Reference<css::table::XCell> cell =
        RangeOf(Worksheet(d, sheet), SheetRange::Cell(row, column))->getCellByPosition(0, 0);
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
    Reference<css::beans::XPropertySet>(RangeOf(Worksheet(d, sheet), SheetRange::Cell(row, column)),
                                        UNO_QUERY_THROW)
        ->getPropertyValue("CellBackColor") >>= rgb;
    return rgb < 0 ? TColor(0xFFFFFFFF) : TColor(OfficeRgb(TColor(rgb)));  // the swap is its own inverse
  });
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
