#pragma once
// Splitting a driver's full name into first and last name, keeping a suffix ("Jr", "III", "(R)")
// with the last name.
#include <QString>

namespace tarvik {

// All words but the last (or the last two when the last is a suffix), joined by single blanks;
// a single blank for a name of one word or none.
QString DriverFirstName(const QString& name);
// The last word, or the last two joined by a blank when the last is a suffix; the name unchanged
// when it has one word or none.
QString DriverLastName(const QString& name);

}  // namespace tarvik
