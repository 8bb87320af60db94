#pragma once
// The lap-time export's car list: adding, removing and renumbering rows, and the "Car_" sections that
// keep it in a settings file.
#include <QList>

#include "exchange/spreadsheet/lap_time_row.h"
#include "platform/ini_file.h"

namespace tarvik {

// Adds a row for the car unless the number is empty or listed already (compared exactly); the new
// row gets one section cell per track section. True when a row was added.
bool AddCarToList(QList<TLapTimeSettings>& rows, const QString& number);
// A new number starts the row's export again from its first lap.
void EditCarNumber(TLapTimeSettings& row, const QString& number);

// Writes "Car_0".. and erases the section after the last, so that a shorter list reads back whole.
void SaveLapTimeCars(IniFile& ini, const QList<TLapTimeSettings>& rows);
// Reads "Car_0" on as long as the sections follow each other; a section without a number, or
// repeating a listed number, adds no row.
QList<TLapTimeSettings> LoadLapTimeCars(const IniFile& ini);

}  // namespace tarvik
