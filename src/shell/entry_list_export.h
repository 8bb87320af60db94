#pragma once
// Entry lists written from the session ("Save Entry List") and fetched from the web site ("Get Entry
// List"): a main text file with its ini companion for all cars, and a text and an ini file per class,
// named as LoadEntryList looks for them. A text line holds the car's fields separated by "|", so a
// "|" or a line break inside a field becomes a blank.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "model/competitor_records.h"
#include "platform/ini_file.h"

namespace tarvik {

// The car's line: number, class, driver and home town, team, make, sponsor, the number of drivers and
// four fields per driver.
QString EntryListLine(const TCompetitorInfo& car, const QString& className);

// The car's section (named by its number) with its keys in the entry list's order.
void WriteEntryListKeys(IniFile& ini, const TCompetitorInfo& car, const QString& className);

// The files of a class beside the main file: folder + FileNameFromText(class + ".txt") and ".ini".
QString ClassEntryListFile(const QString& folder, const QString& className, const QString& extension);

// Writes the competitors of the session into mainFile, its ini companion and one text and ini file
// per class of the class registry, in mainFile's folder. mainFile and each class ini that exist are
// first moved aside to their name with "_" + the time as yyyy-MM-dd_hhmmss + ".bak" in place of the
// extension; the main ini is updated in place. A car without a class goes into the main files only.
// The files that could not be written.
QStringList SaveEntryListFiles(const QString& mainFile, const QDateTime& now);

// The addresses and local file names of "Get Entry List": "EntryList.txt", "EntryList.ini", then each
// class's ".txt" and ".ini" under webFolder, the class name percent-encoded in the address and the local
// name made with FileNameFromText.
struct EntryListDownload {
  QString url;
  QString fileName;
};
QList<EntryListDownload> EntryListDownloads(const QString& webFolder);

}  // namespace tarvik
