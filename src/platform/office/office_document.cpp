#include "platform/office/office_document.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>

namespace tarvik {

namespace uno = css::uno;
using rtl::OUString;
using uno::Reference;
using uno::UNO_QUERY_THROW;

OfficeDocument::OfficeDocument(const Reference<css::sheet::XSpreadsheetDocument>& linked)
    : document(linked),
      sheets(linked->getSheets()),
      sheetList(sheets, UNO_QUERY_THROW),
      model(linked, UNO_QUERY_THROW),
      factory(linked, UNO_QUERY_THROW),
      calculation(linked, UNO_QUERY_THROW) {
  const Reference<css::table::XColumnRowRange> first(sheetList->getByIndex(0), UNO_QUERY_THROW);
  lastColumn = first->getColumns()->getCount();
  lastRow = first->getRows()->getCount();
}

OUString ToOffice(const QString& text) {
  return OUString(reinterpret_cast<const sal_Unicode*>(text.utf16()), sal_Int32(text.size()));
}

QString FromOffice(const OUString& text) {
  return QString(reinterpret_cast<const QChar*>(text.getStr()), text.getLength());
}

Reference<css::sheet::XSpreadsheet> Worksheet(OfficeDocument& d, int32_t number) {
  if (number < 1 || number > d.sheetList->getCount()) throw SpreadsheetError("No such worksheet.");
  return Reference<css::sheet::XSpreadsheet>(d.sheetList->getByIndex(number - 1), UNO_QUERY_THROW);
}

Reference<css::table::XCellRange> RangeOf(const OfficeDocument& d,
                                          const Reference<css::sheet::XSpreadsheet>& sheet,
                                          const SheetRange& r) {
  if (!r.Valid() || r.row2 > d.lastRow || r.column2 > d.lastColumn)
    throw SpreadsheetError("The cell address is not valid.");
  return sheet->getCellRangeByPosition(r.column1 - 1, r.row1 - 1, r.column2 - 1, r.row2 - 1);
}

sal_Int32 FormatKey(OfficeDocument& d, const QString& code) {
  if (const auto found = d.formats.find(code); found != d.formats.end()) return found->second;
  const Reference<css::util::XNumberFormatsSupplier> supplier(d.document, UNO_QUERY_THROW);
  const Reference<css::util::XNumberFormats> formats = supplier->getNumberFormats();
  const css::lang::Locale english(OUString("en"), OUString("US"), OUString());
  sal_Int32 key = formats->queryKey(ToOffice(code), english, false);
  if (key < 0) key = formats->addNew(ToOffice(code), english);
  d.formats[code] = key;
  return key;
}

void SetProperty(const Reference<uno::XInterface>& object, const char* name, const uno::Any& value) {
  Reference<css::beans::XPropertySet>(object, UNO_QUERY_THROW)
      ->setPropertyValue(OUString::createFromAscii(name), value);
}

}  // namespace tarvik
