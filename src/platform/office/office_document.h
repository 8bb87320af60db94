#pragma once
// A workbook linked in the office, as the office link's worker sees it: the document's interfaces
// that every job uses and the helpers that turn our cells, texts and numbers into the office's.
// Everything here is touched on the link's worker thread only.
#include <QString>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/XCalculatable.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <map>

#include "platform/spreadsheet_job.h"

namespace tarvik {

// Each question put to the office is a round trip over the pipe, so the interfaces are asked for once.
struct OfficeDocument {
  explicit OfficeDocument(const css::uno::Reference<css::sheet::XSpreadsheetDocument>& linked);
  css::uno::Reference<css::sheet::XSpreadsheetDocument> document;
  css::uno::Reference<css::sheet::XSpreadsheets> sheets;
  css::uno::Reference<css::container::XIndexAccess> sheetList;
  css::uno::Reference<css::frame::XModel> model;
  css::uno::Reference<css::lang::XMultiServiceFactory> factory;
  css::uno::Reference<css::sheet::XCalculatable> calculation;
  int32_t lastRow = 0, lastColumn = 0;   // a worksheet's size, from 1
  std::map<QString, sal_Int32> formats;  // number format codes and their keys in the document
};

rtl::OUString ToOffice(const QString& text);
QString FromOffice(const rtl::OUString& text);

// Worksheet `number` from 1 in tab order; throws SpreadsheetError when there is none.
css::uno::Reference<css::sheet::XSpreadsheet> Worksheet(OfficeDocument& d, int32_t number);
// The cells of a range; throws SpreadsheetError for a range that is not valid.
css::uno::Reference<css::table::XCellRange> RangeOf(
    const OfficeDocument& d, const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
    const SheetRange& range);
// The document's key of a number format code, added to the document when it has none.
sal_Int32 FormatKey(OfficeDocument& d, const QString& code);
void SetProperty(const css::uno::Reference<css::uno::XInterface>& object, const char* name,
                 const css::uno::Any& value);

}  // namespace tarvik
