#include "setup/results_field_list.h"

#include <QHash>

#include "grids/results_field_codes.h"

namespace tarvik {

namespace {

bool Holds(const QStringList& list, const QString& code) { return list.contains(code, Qt::CaseInsensitive); }

bool Holds(const QList<SelectedField>& selected, const QString& code) {
  for (const SelectedField& field : selected) {
    if (field.code.compare(code, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// Help texts as the program has always stored them, their spelling included.
const QHash<QString, QString>& StoredHelpTexts() {
  static const QHash<QString, QString> texts = {
      {QStringLiteral("CK"), QStringLiteral("CK - Check box to select competitor for other reports.")},
      {QStringLiteral("P"), QStringLiteral("P - Position")},
      {QStringLiteral("Nr"), QStringLiteral("Nr - Car Number")},
      {QStringLiteral("Name"), QStringLiteral("Name - Driver Name")},
      {QStringLiteral("FL"), QStringLiteral("FL - Fast Lap")},
      {QStringLiteral("FastTime"), QStringLiteral("FastTime - Fast Lap Time")},
      {QStringLiteral("BestSpeed"), QStringLiteral("BestSpeed - Fast Lap Speed")},
      {QStringLiteral("LapTime"), QStringLiteral("LapTime - Last Lap Time")},
      {QStringLiteral("LastTime"), QStringLiteral("LastTime - Last Lap Time")},
      {QStringLiteral("Laps"), QStringLiteral("Laps - Laps Completed")},
      {QStringLiteral("LastSpeed"), QStringLiteral("LastSpeed - Last Lap Speed")},
      {QStringLiteral("Pace"), QStringLiteral("Pace - Last Lap Delta to P1")},
      {QStringLiteral("± FLT"), QStringLiteral(" FLT - Delta to Fast Lap Time")},
      {QStringLiteral("Gap"), QStringLiteral("Gap - Delta to preceding car")},
      {QStringLiteral("Gap SPD"), QStringLiteral("Gap SPD - Delta in speed to preceding car")},
      {QStringLiteral("GapOnTrack"),
       QStringLiteral("GapOnTrack - Delta to previous car on track, time behind previous car")},
      {QStringLiteral("GapToNext"),
       QStringLiteral("GapToNext - Delta to next car on track, time ahead of next car")},
      {QStringLiteral("ElapsedTime"), QStringLiteral("ElapsedTime - ElapsedTime of last S/F crossing")},
      {QStringLiteral("PTS"), QStringLiteral("PTS - Points if race ended with current results")},
      {QStringLiteral("PTime"), QStringLiteral("PTime - Previous Fast Lap Time")},
      {QStringLiteral("± PT"), QStringLiteral(" PT - Delta to Previous Fast Lap Time")},
      {QStringLiteral("PIC"), QStringLiteral("PIC - Place In Class")},
      {QStringLiteral("CLASS"), QStringLiteral("CLASS - Class Name")},
      {QStringLiteral("STINT"), QStringLiteral("STINT - Elapsed Time of Current Stint")},
      {QStringLiteral("Diff"), QStringLiteral("Diff - Delta to P1")},
      {QStringLiteral("Diff SPD"), QStringLiteral("Diff SPD - Delta to P1 in speed")},
      {QStringLiteral("Gap2Us"), QStringLiteral("Gap2Us - Gap to Team Car")},
      {QStringLiteral("Pits"), QStringLiteral("Pits - Number of Pit Stops made")},
      {QStringLiteral("LSP"), QStringLiteral("LSP - Laps Since Pit")},
      {QStringLiteral("LapsDown"), QStringLiteral("LapsDown - Laps down to P1")},
      {QStringLiteral("OR"), QStringLiteral("OR - Overall Rank")},
      {QStringLiteral("BestTime"), QStringLiteral("BestTime - Best Overall Lap Time")},
      {QStringLiteral("Status"), QStringLiteral("Status - Competitor Status")},
      {QStringLiteral("St"), QStringLiteral("St - Start Position")},
      {QStringLiteral("Led"), QStringLiteral("Led - Number of Laps Led")},
      {QStringLiteral("MNT"), QStringLiteral("MNT - Number of Driving Moments")},
      {QStringLiteral("P2P"), QStringLiteral("P2P - Push To Pass")},
      {QStringLiteral("Tire"), QStringLiteral("Tire - Current Tire Type on Car")},
      {QStringLiteral("TireLaps"), QStringLiteral("TireLaps - Laps Per Tire Type for Primary/Alternate/Wet")},
      {QStringLiteral("LPit"), QStringLiteral("LPit - Lap of Last Pit Stop")},
      {QStringLiteral("Outing Laps"), QStringLiteral("Outing Laps - Visual display of laps since last pit")},
      {QStringLiteral("MSP"), QStringLiteral("MSP - Distance since Pit Stop")},
      {QStringLiteral("ThisPit"), QStringLiteral("ThisPit - Pit Lane time for current or latest pit stop")},
      {QStringLiteral("LastPit"), QStringLiteral("LastPit - Pit Lane time for previous pit stop")},
      {QStringLiteral("QWU"), QStringLiteral("QWU - Oval Qualfying Warm Up Lap Time/Speed")},
      {QStringLiteral("QL1"), QStringLiteral("QL1 - Oval Qualfiying Lap 1 Time/Speed")},
      {QStringLiteral("QL2"), QStringLiteral("QL2 - Oval Qualfiying Lap 2 Time/Speed")},
      {QStringLiteral("QL3"), QStringLiteral("QL3 - Oval Qualfiying Lap 3 Time/Speed")},
      {QStringLiteral("QL4"), QStringLiteral("QL4 - Oval Qualfiying Lap 4 Time/Speed")},
      {QStringLiteral("QTotal"),
       QStringLiteral("QTotal - Oval Qualifying Total Lap Times or Average Lap Speed")},
      {QStringLiteral("QLTime"), QStringLiteral("QLTime - Oval Qualifying Average Lap Time")},
      {QStringLiteral("QSpeed"), QStringLiteral("QSpeed - Oval Qualifying Average Lap Speed")},
      {QStringLiteral("QStatus"), QStringLiteral("QStatus - Qualifying Status")},
      {QStringLiteral("QLaps"), QStringLiteral("QLaps - Number of Qualifying Laps Completed")},
      {QStringLiteral("QRank"), QStringLiteral("QRank - Qualfying Rank")},
      {QStringLiteral("QAttempt"), QStringLiteral("QAttempt - Oval Qualifying Attempt Number")},
      {QStringLiteral("QDay"), QStringLiteral("QDay - Oval Qualifying Day of attempt")},
      {QStringLiteral("QTarget"),
       QStringLiteral("QTarget - Lap Time required to match each competitor for current qualifier")},
      {QStringLiteral("QTotal+"),
       QStringLiteral("QTotal+ - Projected Qualifying Total Time or Average Speed")},
      {QStringLiteral("Tow FL"),
       QStringLiteral("Tow FL - minimum Gap On Track for Fast Lap, used to guage tow factor of Fast Lap")},
      {QStringLiteral("Tow LL"),
       QStringLiteral("Tow LL - minimum Gap On Track for Last Lap, used to guage tow factor of Last Lap")},
      {QStringLiteral("Proj."), QStringLiteral("Proj. - Projected Lap Time/Speed")},
      {QStringLiteral("P+"), QStringLiteral("P+ - Projected Rank based on Projected Lap Time/Speed")},
      {QStringLiteral("NTFLap"), QStringLiteral("NTFLap - Non-Tow Fast Lap")},
      {QStringLiteral("NTFTime"), QStringLiteral("NTFTime - Non-Tow Fast Lap Time")},
      {QStringLiteral("NTFSpeed"), QStringLiteral("NTFSpeed - Non-Tow Fast Lap Speed")},
      {QStringLiteral("NTR"), QStringLiteral("NTR - Non-Tow Rank")},
      {QStringLiteral("Team"), QStringLiteral("Team - Team Name")},
      {QStringLiteral("Engine"), QStringLiteral("Engine - Engine Supplier")},
      {QStringLiteral("MaxL"),
       QStringLiteral("MaxL - Maximum Laps possible for competitor based on Time Remaining/Leader Laps")},
      {QStringLiteral("L2G"),
       QStringLiteral("L2G - Maximum Laps To Go for competitor based on Time Remaining/Leader Laps")},
      {QStringLiteral("RollAvg"),
       QStringLiteral("RollAvg - Rolling Lap Average, average of last x number of laps")},
      {QStringLiteral("BP"), QStringLiteral("BP - Best Position in session")},
      {QStringLiteral("WP"), QStringLiteral("WP - Worst Position in session")},
      {QStringLiteral("CLSDiff"), QStringLiteral("CLSGap - Gap to class leader")},
      {QStringLiteral("CLSGap"), QStringLiteral("CLSGap - Gap to previous car in class")},
      {QStringLiteral("Optimal"), QStringLiteral("Optimal - Optimal Lap Time")},
      {QStringLiteral("LP+"),
       QStringLiteral("LP+ - Live Projected Rank, including Projected Lap Times of active competitors")},
      {QStringLiteral("TrackGap2Us"), QStringLiteral("TackGap2Us - Gap to team car on track")},
      {QStringLiteral("BehindUs"), QStringLiteral("BehindUs - time ahead of team car on track")},
      {QStringLiteral("AheadUs"), QStringLiteral("AheadUs - time behind of team car on track")},
      {QStringLiteral("LTR"),
       QStringLiteral(
           "LTR - Lap Time Remaining, time remaining in current lap compared to selected base lap")},
  };
  return texts;
}

const QHash<QString, QString>& HelpSuffixes() {
  static const QHash<QString, QString> suffixes = {
      {QStringLiteral("LLR"), QStringLiteral(" - Last Lap Rank")},
      {QStringLiteral("TSP"), QStringLiteral(" - Time Since Pit")},
      {QStringLiteral("BRollLap"), QStringLiteral(" - Best Rolling Lap Time")},
      {QStringLiteral("TopSpeed"), QStringLiteral(" - Top Speed of any speed trap in session")},
      {QStringLiteral("LastTrap"), QStringLiteral(" - Top Speed of any speed trap on last lap")},
      {QStringLiteral("Imp"), QStringLiteral(" - Positions improved since start of race")},
      {QStringLiteral("Passes"), QStringLiteral(" - Passes on track")},
      {QStringLiteral("LST"), QStringLiteral(" - Laps Since Tires")},
      {QStringLiteral("TCL"), QStringLiteral(" - Tire Change Lap")},
      {QStringLiteral("GLSP"), QStringLiteral(" - Green Laps Since Pit")},
      {QStringLiteral("LSP_MAX"), QStringLiteral(" - Maximum Laps Since Pit")},
      {QStringLiteral("LSP_LAST"), QStringLiteral(" - Previous Laps Since Pit")},
      {QStringLiteral("%LED"), QStringLiteral(" - % Laps Led")},
      {QStringLiteral("%COMP"), QStringLiteral(" - % Laps Completed")},
      {QStringLiteral("ARank"), QStringLiteral(" - Average Rank")},
      {QStringLiteral("± LastStop"), QStringLiteral(" - Change in position since last stop")},
      {QStringLiteral("± Restart"), QStringLiteral(" - Total Change in position on Restarts")},
  };
  return suffixes;
}

struct PrefixHelp {
  const char* prefix;
  const char* text;
};
constexpr PrefixHelp kSectionFieldHelp[] = {
    {"BL_", " - Best Lap Sector time/speed for "},
    {"BLD_", " - Best Lap Sector time/speed delta to leader for "},
    {"BS_", " - Best Sector time/speed for "},
    {"BSD_", " - Best Sector time/speed delta to leader for "},
};

}  // namespace

QList<SelectedField> SelectedFields(const QStringList& headers) {
  QList<SelectedField> selected;
  for (int column = 0; column < headers.size(); ++column) {
    if (!Holds(selected, headers[column])) selected << SelectedField{headers[column], column};
  }
  return selected;
}

void AddMissingFields(const QList<SelectedField>& selected, QStringList& available) {
  for (const QString& code : AvailableResultsFields()) {
    if (!Holds(selected, code) && !Holds(available, code)) available << code;
  }
}

std::optional<qsizetype> AvailablePlaceOf(const QString& code, const QStringList& available) {
  const QStringList standard = AvailableResultsFields();
  const qsizetype at = standard.indexOf(code);
  if (at < 0) return std::nullopt;
  for (qsizetype i = at; i >= 0; --i) {
    const qsizetype held = available.indexOf(standard[i]);
    if (held >= 0) return held + 1;
  }
  return 0;
}

std::optional<ColumnMove> FieldMove(const QList<SelectedField>& selected, qsizetype index, bool up) {
  const qsizetype neighbour = up ? index - 1 : index + 1;
  if (index < 0 || index >= selected.size() || neighbour < 0 || neighbour >= selected.size())
    return std::nullopt;
  return ColumnMove{selected[index].column, selected[neighbour].column};
}

QString FieldHelpText(const QString& code) {
  if (const auto stored = StoredHelpTexts().constFind(code); stored != StoredHelpTexts().cend())
    return *stored;
  if (const auto suffix = HelpSuffixes().constFind(code); suffix != HelpSuffixes().cend())
    return code + *suffix;
  if (code.startsWith(QStringLiteral("TOP_"))) return code + " - Average of top " + code.mid(4) + " lap";
  for (const PrefixHelp& help : kSectionFieldHelp) {
    const QLatin1String prefix(help.prefix);
    if (code.startsWith(prefix)) return code + QLatin1String(help.text) + code.mid(prefix.size());
  }
  if (code.indexOf(QStringLiteral("FTime")) >= 1)
    return code + " - " + QString(code).remove(QStringLiteral("FTime")) + " fastest lap time";
  return code;
}

}  // namespace tarvik
