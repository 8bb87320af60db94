#pragma once
// The field of a synthetic session: car numbers, transponders, drivers, teams, makers and pace.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace tarvik {

struct SimCar {
  QByteArray number;
  uint32_t transponder = 0;
  QString driver;
  QString team;
  QString homeTown;
  QString engine;        // maker name, as the maker code's engine letter names it
  QByteArray makerCode;  // long form: chassis, aero, engine and tyre letters joined by "-"
  int gridPosition = 0;  // 1 = pole
  double pace = 1.0;     // lap time factor; 1.0 is the reference lap of the track
  int pitOffset = 0;     // shifts the car's pit laps against the others
  QString className = QStringLiteral("PRO");
};

// The most classes a field is split into.
inline constexpr int kMaxClasses = 4;

// Cars in grid order (the fastest cars tend to start at the front); with more than one class, the
// cars take the classes in turn down the grid.
QList<SimCar> BuildField(uint64_t seed, int cars, int classes = 1);

// The entry fields e0..e9 of the car's entry message.
QStringList EntryFieldsOf(const SimCar& car);

}  // namespace tarvik
