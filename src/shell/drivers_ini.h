#pragma once
// The drivers file "Drivers.txt" in the data folder, held in memory for the whole run: its section
// "Driver Classification" maps a driver's name to a rating text, and the report windows keep the check
// states of their "Driver Ratings" items in sections of their own. The main window opens it at start
// and writes it back when it goes; the windows read and change it in memory.
#include <QString>

#include "platform/ini_file.h"

namespace tarvik {

extern IniFile DriversIni;

// Reads the file (a missing one reads as empty); changes are written to it by SaveDriversIni.
void OpenDriversIni(const QString& fileName);
// Writes the file when one was opened; false when it cannot be written.
bool SaveDriversIni();
// Empty and bound to no file again (tests).
void ResetDriversIni();

// A driver's rating, empty when the file has none.
QString DriverRating(const QString& driver);

// The component name of a rating's menu item: "mnu" + the rating with every "-" made "_" and every
// blank removed, made a valid file name.
QString RatingItemName(const QString& rating);

// Whether a window (its section) shows the rating item of that name; shown unless stored otherwise.
bool RatingItemChecked(const QString& section, const QString& itemName);
void SetRatingItemChecked(const QString& section, const QString& itemName, bool checked);

}  // namespace tarvik
