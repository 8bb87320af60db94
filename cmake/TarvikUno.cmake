# The office's UNO bridge for the spreadsheet export (src/platform/office): the SDK's cppumaker writes
# the C++ headers of just the office types that the link uses into the build folder, and the target
# tarvik_uno carries their include paths, the SDK's defines, its libraries and an rpath to the office's
# program folder. Only tarvik_ui links it.
set(TARVIK_OFFICE_DIR /usr/lib/libreoffice CACHE PATH "The office's installation folder")
set(office_sdk ${TARVIK_OFFICE_DIR}/sdk)
set(office_program ${TARVIK_OFFICE_DIR}/program)
find_program(TARVIK_CPPUMAKER cppumaker PATHS ${office_sdk}/bin NO_DEFAULT_PATH REQUIRED)

set(uno_types
    com.sun.star.awt.FontWeight
    com.sun.star.beans.PropertyValue
    com.sun.star.beans.XPropertySet
    com.sun.star.bridge.UnoUrlResolver
    com.sun.star.connection.NoConnectException
    com.sun.star.container.XEnumerationAccess
    com.sun.star.container.XIndexAccess
    com.sun.star.container.XNamed
    com.sun.star.document.MacroExecMode
    com.sun.star.frame.Desktop
    com.sun.star.frame.XModel
    com.sun.star.frame.XStorable
    com.sun.star.lang.DisposedException
    com.sun.star.lang.XMultiServiceFactory
    com.sun.star.lang.Locale
    com.sun.star.sheet.CellFlags
    com.sun.star.sheet.XCellRangeData
    com.sun.star.sheet.XCellRangeFormula
    com.sun.star.sheet.XCalculatable
    com.sun.star.sheet.XSheetCellCursor
    com.sun.star.sheet.XSheetCellRangeContainer
    com.sun.star.sheet.XSheetOperation
    com.sun.star.sheet.XSpreadsheet
    com.sun.star.sheet.XSpreadsheetDocument
    com.sun.star.sheet.XSpreadsheetView
    com.sun.star.sheet.XSpreadsheets
    com.sun.star.table.CellRangeAddress
    com.sun.star.table.CellContentType
    com.sun.star.table.XCell
    com.sun.star.table.XCellCursor
    com.sun.star.table.XColumnRowRange
    com.sun.star.text.XTextRange
    com.sun.star.uno.DeploymentException
    com.sun.star.uno.XComponentContext
    com.sun.star.util.XCloseable
    com.sun.star.util.XNumberFormats
    com.sun.star.util.XNumberFormatsSupplier)
set(uno_include ${CMAKE_BINARY_DIR}/uno_include)
set(uno_stamp ${uno_include}/types.stamp)
list(TRANSFORM uno_types PREPEND -T OUTPUT_VARIABLE uno_type_options)
add_custom_command(
  OUTPUT ${uno_stamp}
  COMMAND ${TARVIK_CPPUMAKER} -O${uno_include} ${uno_type_options} ${office_program}/types.rdb
          ${office_program}/types/offapi.rdb
  COMMAND ${CMAKE_COMMAND} -E touch ${uno_stamp}
  DEPENDS ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Generating the office's UNO type headers"
  VERBATIM)
add_custom_target(tarvik_uno_headers DEPENDS ${uno_stamp})

add_library(tarvik_uno INTERFACE)
add_dependencies(tarvik_uno tarvik_uno_headers)
target_include_directories(tarvik_uno SYSTEM INTERFACE ${uno_include} ${office_sdk}/include)
target_compile_definitions(tarvik_uno INTERFACE LINUX UNX CPPU_ENV=gcc3)
target_link_directories(tarvik_uno INTERFACE ${office_sdk}/lib)
target_link_libraries(tarvik_uno INTERFACE uno_cppuhelpergcc3 uno_cppu uno_salhelpergcc3 uno_sal)
target_link_options(tarvik_uno INTERFACE "LINKER:-rpath,${office_program}")
