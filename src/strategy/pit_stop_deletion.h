#pragma once
// Removing pit stops the timing recorded wrongly (a car that only drove through the pit lane, a stop
// counted twice) from the live competitor table, as the pit windows window offers it. The car's last
// pit lap and stop count follow the stops that remain, and its current fuel stint is counted again.
// A deleted stop stays deleted while the session runs, whatever the feed reports of it later; the
// session file keeps its rows: a restored session has the stops again.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace tarvik {

// The lap a stop cell of the pit windows table names ("12", or "12(4)" with the stint length); 0 when
// the text names none.
int32_t StopLapOfCell(const QString& text);

// Removes the car's last stop on `lap`. False when the car is unknown or made no stop on that lap.
bool DeletePitStop(const QString& number, int32_t lap);

// Removes the last stop of each car; the numbers of the cars that had one to lose.
QStringList DeleteLastPitStops(const QStringList& numbers);

}  // namespace tarvik
