/*
 * Translates the letters of a maker code into names and writes them into a car's record. The
 * length of the code picks the layout, and the engine the car already holds decides how much of it
 * is applied.
 */
#include "feed/maker_codes.h"

namespace tarvik {
namespace {

QString ChassisMaker(char letter) {
  switch (letter) {
    case 'C':
      return QStringLiteral("Corvane");
    case 'D':
      return QStringLiteral("Dovalla");
    case 'H':
      return QStringLiteral("Haruda");
    case 'L':
      return QStringLiteral("Lorent");
    default:
      return QString(QLatin1Char(letter));
  }
}

QString TyreMaker(char letter) {
  switch (letter) {
    case 'C':
      return QStringLiteral("Copperton Tire");
    case 'B':
      return QStringLiteral("Brightmoor");
    case 'F':
      return QStringLiteral("Fenrock");
    default:
      return QString(QLatin1Char(letter));
  }
}

}  // namespace

QString EngineMaker(char letter) {
  switch (letter) {
    case 'C':
      return QStringLiteral("Corvane");
    case 'H':
      return QStringLiteral("Haruda");
    case 'L':
      return QStringLiteral("Lorent");
    default:
      return {};
  }
}

void ApplyMakerCode(const QByteArray& code, TCompetitorInfo& car, bool replaceEngine) {
  if (code.size() >= 7) {
    car.Chassis = ChassisMaker(code[0]);
    car.Aero = ChassisMaker(code[2]);
    const QString engine = EngineMaker(code[4]);
    // An unknown letter gives an empty engine, so it cannot replace a known one, and a later code
    // can still fill the gap.
    if (car.Engine.isEmpty() || (replaceEngine && !engine.isEmpty())) car.Engine = engine;
    car.Tires = TyreMaker(code[6]);
  } else if (code.size() >= 5 && car.Engine.isEmpty()) {
    car.Chassis = ChassisMaker(code[0]);
    const QString engine = EngineMaker(code[2]);
    // Unlike the long form, this keeps an unknown letter as the engine, which then closes the
    // short form to later codes. "C-H-F" gives Corvane, Haruda and Fenrock.
    car.Engine = engine.isEmpty() ? QString(QLatin1Char(code[2])) : engine;
    car.Tires = TyreMaker(code[4]);
  }
}

}  // namespace tarvik
