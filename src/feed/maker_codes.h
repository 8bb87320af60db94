#pragma once
// The maker code of the entry and qualifying messages: one letter at every other character names the
// chassis, aero, engine and tyre makers.
#include <QByteArray>

#include "model/competitor_records.h"

namespace tarvik {

// Long form (7 characters or more): chassis, aero, engine and tyres; the engine only while the car has
// none, unless replaceEngine (the qualifying message's rule), and only for a letter that names an
// engine maker. Short form (5 or 6): chassis, engine and tyres, applied only to a car without an
// engine yet. Shorter codes set nothing.
void ApplyMakerCode(const QByteArray& code, TCompetitorInfo& car, bool replaceEngine = false);

// The engine maker a letter names, or an empty text.
QString EngineMaker(char letter);

}  // namespace tarvik
