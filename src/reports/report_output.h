#pragma once
// The output commands the analysis windows (best splits, trap speeds, best laps) share: the grid
// printed between the program's header and footer lines under the window's caption (the title naming
// the document, not printed on the page), the grid's text on the clipboard with sections under their
// alternate names when those are shown, and the window font kept in its settings section.
#include <QFont>
#include <QPagedPaintDevice>
#include <QString>

namespace tarvik {

class IniFile;
class StringGrid;

// Prints the grid as a report document on the printer, the title line on the page or not.
void PrintReportGrid(QPagedPaintDevice& printer, const StringGrid& grid, const QString& caption,
                     bool titleOnPage);

// Tab-separated text of the grid's shown columns; section headers show their aliases in the copy only.
void CopyReportGridToClipboard(StringGrid& grid);

// "Font" and "FontSize" of the section onto the font (the font's own as defaults), and back.
void ReadReportFont(const IniFile& ini, const QString& section, QFont& font);
void WriteReportFont(IniFile& ini, const QString& section, const QFont& font);

}  // namespace tarvik
