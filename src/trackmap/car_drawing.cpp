// The cars of the live map: each at its estimated distance on the outline (fanned out when cars run
// side by side), coloured by an ordered list of rules (team car, leader, pit lane, service vehicles,
// overtake, tyres, qualifying positions, slow cars), drawn as a circle, a diamond (the leader) or a
// square (a slow car), with its number on top. The orders are drawn from the back, so the cars at the
// front lie on top; the team car is drawn last of all.
#include <QPainter>
#include <cmath>
#include <exception>

#include "common/point_rotation.h"
#include "common/rounding.h"
#include "feed/feed_units.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "trackmap/car_marks.h"
#include "trackmap/map_display.h"
#include "trackmap/map_painting.h"

namespace tarvik {

namespace {

// In radians, so 60 degrees.
constexpr double kSixthTurn = 1.047192;
const QColor kRed32(255, 0, 0);
const QColor kYellow32(255, 255, 0);
const QColor kWhite32(255, 255, 255);
const QColor kBlack32(0, 0, 0);
const QColor kGreen32(0, 255, 0);
const QColor kCyan32(0, 255, 255);
// A TColor keeps red in its lowest byte, the reverse of the usual RGB notation, so 0x0000FF is red
// and 0x00FFFF yellow.
constexpr TColor kTColorYellow = 0x00FFFF;
constexpr TColor kTColorRed = 0x0000FF;
constexpr TColor kLime = 0x00FF00;
constexpr TColor kBlackColour = 0x000000;

// Case is ignored so that the "In Pit" written by MarkQualifiedCarInPit counts as well.
bool IsUpperInPit(const TCompetitorInfo& car) {
  return car.Status.compare(QLatin1String("IN PIT"), Qt::CaseInsensitive) == 0;
}
bool IsActive(const TCompetitorInfo& car) { return car.Status == QLatin1String("Active"); }
bool IsTeamCar(const TCompetitorInfo& car) { return car.Number == TeamCar.Number; }
bool IsRace() { return ViewSessionInfo.RunType == QLatin1String("R"); }

// The added commas make this a match of whole numbers: with "11,24" the search for ",1," finds
// nothing, while ",11," is found. The list must have no blanks around its commas.
bool IsOneOfTeamCars(const QString& number) {
  return (u',' + TeamCars + u',').contains(u',' + number + u',');
}

QColor FromTColor(TColor colour) { return Color32(colour); }
TColor ToTColor(const QColor& colour) { return QColorToColor(colour); }
QColor Readable(const QColor& background, const QColor& font) {
  return FromTColor(ReadableFontColor(ToTColor(background), ToTColor(font)));
}

bool IsOutLap(const TCompetitorInfo& car, int32_t lap, bool currentLap) {
  // A car without a completed lap has no crossing to compare, so its current lap counts as an out
  // lap just where the pit lane has a control line of its own.
  if (car.Laps <= 0) return currentLap && TrackData.ControlLine != TrackData.PitControlLine;
  if (PitOutLineIndex < 0 || PitOutLineIndex >= TrackData.TimeLines.size()) return false;
  if (lap < 0 || lap >= car.LapTimes.size()) return false;
  const QList<TCrossingInfo>& crossings = car.LapTimes.at(lap).Crossings;
  // The lap is an out lap when its crossing of the pit-out line is later than the car's own
  // ElapsedTime. A missing crossing gives false.
  return PitOutLineIndex < crossings.size() && crossings.at(PitOutLineIndex).ElapsedTime > car.ElapsedTime;
}

// A car the map marks as slow: lapped in a race, or on an out lap in practice and qualifying.
bool IsSlowCar(const TCompetitorInfo& car) {
  const QString& run = ViewSessionInfo.RunType;
  if (run == QLatin1String("R")) return car.LapsBLeader > 0;
  const bool practice = run == QLatin1String("P");
  const bool qualifying = run == QLatin1String("Q");
  // On ovals this test of the current lap applies to practice only; the test of the lap before,
  // below, also covers oval qualifying.
  if ((practice || (qualifying && !TrackData.Oval)) && IsOutLap(car, car.CurrentLap, true)) return true;
  // The lap before is looked at only where the pit-out line comes after the pit-in line in the
  // line order.
  const bool previousOutLap = car.CurrentLap > 0 && PitInLineIndex >= 0 && PitOutLineIndex > PitInLineIndex &&
                              car.Laps > 0 && IsOutLap(car, car.CurrentLap - 1, false);
  return (practice || qualifying) && previousOutLap;
}

}  // namespace

// The outline lists are indexed by distance, one point per unit, so the truncated distance is the
// index. Cars in the pit lane are placed on the pit outline instead of the track; an empty outline
// gives no point.
std::optional<QPoint> TMapDisplay::CarPoint(const TCompetitorInfo& car) const {
  const TTelemetryData& telemetry = car.Telemetry;
  const bool pitCar = telemetry.LastLine.startsWith(u'P') || IsUpperInPit(car);
  const QList<QPoint>& points = pitCar ? View.PitScreenPoints : View.TrackScreenPoints;
  if (points.isEmpty()) return std::nullopt;
  double distance = telemetry.ShownDistance;
  if (!pitCar) {
    // Side by side drawing compares cars by LastLineDistance, so they must be placed by it too;
    // ShownDistance is used only with spacing on and side by side off.
    distance = Options.Spacing && !Options.SideBySide ? telemetry.ShownDistance : telemetry.LastLineDistance;
    if (telemetry.LastLineDistance < 0) distance = 0;
  } else if (distance < 0) {
    distance = 0;
  }
  // A distance of 812.7 takes point 812, and one beyond the outline stays on its last point.
  return points.at(std::clamp<int64_t>(Trunc(distance), 0, points.size() - 1));
}

// Cars that run alongside the car ahead are fanned out a sixth of a turn either side of it.
QPoint TMapDisplay::SideBySidePoint(const TCompetitorInfo& car, QPoint point) {
  const QList<QPoint>& screen = View.TrackScreenPoints;
  // Cars count as alongside within this distance: the minimum spacing or two characters of the car
  // font, whichever is larger. Dividing by the scale turns pixels into distance, and a scale of 0
  // leaves just the minimum.
  const double width = std::max(Settings.MinSpacing, View.Scale > 0 ? CarWidth(2) / View.Scale : 0.0);
  const int32_t position = car.TrackPosition;
  const bool candidate = Options.SideBySide && !car.Number.startsWith(QLatin1String("PC")) && position > 0 &&
                         TrackPositionOrder.size() > position + 1;
  const int32_t aheadSlot = candidate ? TrackPositionOrder.at(position - 1).Slot : -1;
  const double distance = car.Telemetry.LastLineDistance;
  // The slot is checked first, because -1 stands for "no car ahead to compare" and must not be
  // used as an index.
  if (aheadSlot < 0 || aheadSlot >= ViewCompetitors->size() ||
      std::abs(ViewCompetitors->at(aheadSlot).Telemetry.LastLineDistance - distance) >= width) {
    // A gap ends the group, so the next close car starts fanning from the beginning.
    SideBySideCount = 0;
    return point;
  }
  // The count lives on between calls, so the result depends on the cars being drawn in track
  // order, one after the other.
  ++SideBySideCount;
  const auto at = [&screen](double metres) {
    return screen.at(std::clamp<int64_t>(Trunc(metres), 1, std::max<int64_t>(screen.size() - 1, 1)));
  };
  QPoint reference = point;
  // With a width of 10, a car at 50 turns about the point at 40. A car at 4 has no outline behind
  // it, so its own point becomes the pivot and the point at 14 is turned.
  if (distance - width < 0) {
    point = at(distance + width);
  } else {
    reference = at(distance - width);
  }
  // The first close car goes to one side, the second to the other, the third stays on the line,
  // and the fourth starts over.
  if (SideBySideCount % 3 == 1) return RotatePoint(reference, kSixthTurn, point);
  if (SideBySideCount % 3 == 2) return RotatePoint(reference, -kSixthTurn, point);
  return point;
}

// The rules run in order and a later one overwrites the colours set before it, so moving a block
// changes which rule wins. The size comes from the caller, and the car itself can be changed by
// the pit lane rule.
std::optional<TCarGlyph> TMapDisplay::CarGlyph(TCompetitorInfo& car, int glyphSize) {
  TCarGlyph glyph;
  glyph.Size = glyphSize;
  const bool teamCar = IsTeamCar(car);
  const TTelemetryData& telemetry = car.Telemetry;
  // Base colours.
  if (Options.HighlightTeamCar && teamCar) {
    glyph.Fill = FromTColor(Settings.TeamCarColor);
    glyph.Edge = Readable(glyph.Fill, kWhite32);
  } else if (Options.HighlightTeamCars && IsOneOfTeamCars(car.Number)) {
    glyph.Fill = FromTColor(HighlightColor);
    glyph.Edge = Readable(glyph.Fill, kWhite32);
  } else if (Options.UseCustomColors && car.CarColor != DefaultCarColor) {
    glyph.Fill = FromTColor(car.CarColor);
    glyph.Edge = FromTColor(car.PenColor);
  } else {
    glyph.Fill = FromTColor(DefaultCarColor);
    glyph.Edge = kWhite32;
  }
  // The leader's fill replaces even the team car colour, while the edge chosen above stays until
  // it is checked for contrast further down.
  if (car.Rank == 1) glyph.Fill = FromTColor(Settings.LeaderColor);
  // The pit lane.
  if ((telemetry.LastLine.startsWith(u'P') && telemetry.LastLine != PitOutLine) ||
      (IsUpperInPit(car) && !teamCar)) {
    // A car last seen at the pit-out line is already leaving and does not count by its line. The
    // team car is exempt from the status test, so it turns to the pit colour only by its last
    // line.
    glyph.Fill = FromTColor(PitColor);
    // This is stored in the car's record and removes the pass-around mark that ChooseShape reads
    // later.
    car.MapHighlight = false;
    if (IsRace() && car.Rank == 1) glyph.Edge = FromTColor(ReadableFontColor(Settings.BGColor, kBlackColour));
    if (IsRace() && Options.HighlightYellowPitStop && car.LineCrossingStatus.startsWith(u'Y') &&
        car.LineCrossingStatus != QLatin1String("YO")) {
      glyph.Fill = FromTColor(kTColorYellow);
      glyph.Edge = FromTColor(kTColorRed);
    }
  }
  // Service vehicles.
  if (!car.Number.isEmpty() && QStringLiteral("SMPX").contains(car.Number.at(0))) {
    // Numbers beginning with S, M, P or X come here and lose the pit colours set above. A colour
    // differing from the default is taken as the vehicle's own; otherwise it is white on red.
    const bool ownColour = car.CarColor != DefaultCarColor;
    glyph.Fill = ownColour ? FromTColor(car.CarColor) : kRed32;
    glyph.Edge = ownColour ? FromTColor(car.PenColor) : kWhite32;
  }
  // The parity of the session second makes the overtake colours blink: at 61 s the fill is green
  // with a red edge, at 62 s the fill is left alone and the edge is green.
  const bool oddSecond = Round(ViewSessionInfo.ElapsedTime) % 2 != 0;
  if (Options.ShowOverTake && car.OT_Status) {
    if (oddSecond) glyph.Fill = kGreen32;
    glyph.Edge = oddSecond ? kRed32 : kGreen32;
  }
  // Done before the tyre colours, which carry a meaning and must not be altered for contrast.
  glyph.Edge = Readable(glyph.Fill, glyph.Edge);
  if (Options.TireType) {
    // The edge shows the tyre. "A" is tested first, so a type holding both letters gets the
    // alternate colour.
    glyph.Edge = car.TireType.contains(u'A')   ? FromTColor(AlternateTireColor)
                 : car.TireType.contains(u'W') ? kCyan32
                                               : kBlack32;
  }
  ApplyFastSixColours(car, glyph);
  // Pace cars also begin with P and passed through the service vehicle rule, so their colours are
  // set again here. Returning now skips slow marks, shapes and label; a size of 15 becomes 7.
  if (car.Number.startsWith(QLatin1String("PC"))) {
    glyph.PaceCar = true;
    glyph.Shape = TCarShape::Circle;
    glyph.Size = glyphSize / 2;
    glyph.Fill = kRed32;
    glyph.Edge = kYellow32;
    return glyph;
  }
  // The mark alternates within each second: first the slow colour as fill, then white with the
  // slow colour as edge.
  if (Options.HighlightSlowCarsinSection && IsSlowInSection(car, Settings.SlowThreshold)) {
    if (FirstHalfSecond()) {
      glyph.Fill = FromTColor(Settings.SlowColor);
    } else {
      glyph.Fill = kWhite32;
      glyph.Edge = FromTColor(Settings.SlowColor);
    }
  }
  // With team car highlighting on, every car of the TeamCars list may flash, otherwise just the
  // team car.
  const bool flash = (Options.HighlightTeamCars && Options.FlashTeamCar && IsOneOfTeamCars(car.Number)) ||
                     (!Options.HighlightTeamCars && Options.FlashTeamCar && teamCar);
  ChooseShape(car, glyph, flash, Options.HighlightSlowCars && IsSlowCar(car));
  // Has to follow ChooseShape, which can still change the fill that the label must stand out from.
  glyph.Label = Readable(glyph.Fill, FromTColor(car.PenColor));
  if (Options.ShowOverTake && car.OT_Status && !oddSecond)
    glyph.Label = glyph.Fill == kGreen32 ? FromTColor(kTColorRed) : FromTColor(kLime);
  return glyph;
}

void TMapDisplay::ApplyFastSixColours(const TCompetitorInfo& car, TCarGlyph& glyph) const {
  if (!Options.Fast6Colors || !ShowsFastSixColours(ViewSessionInfo, TrackData) || ViewSessionInfo.RunNr >= 10)
    return;
  const TFastSixMark mark = FastSixMark(
      car, {Settings.LeaderColor, Settings.Top6, Settings.NonTop6, Settings.ProjP1, Settings.Bump}, TrackData,
      Now);
  // Either colour may be absent, and then the one from the earlier rules stays.
  if (mark.Fill) glyph.Fill = FromTColor(*mark.Fill);
  if (mark.Edge) glyph.Edge = FromTColor(*mark.Edge);
}

// The leader is a diamond, a slow car a square, every other car a circle; under caution the leader
// may flash.
void TMapDisplay::ChooseShape(const TCompetitorInfo& car, TCarGlyph& glyph, bool flash, bool slow) const {
  const bool race = IsRace();
  // With LeaderOnTrack set, the leader is whoever was first at the last line, and only in a race.
  // In other sessions that option yields no leader here, and the Rank 1 case further down takes
  // over.
  const bool leader = (race && Options.LeaderOnTrack && car.LinePositionRank == 1) ||
                      (!Options.LeaderOnTrack && car.Rank == 1);
  const int g = glyph.Size;
  const bool firstHalf = FirstHalfSecond();
  const bool cautionFlash = Options.FlashLeaderUnderCaution && ViewSessionInfo.TrackStatus.startsWith(u'Y');
  // This looks at the live session, not the viewed one, and needs the status to be exactly "Y",
  // whereas the caution flash accepts anything starting with Y.
  const bool passAround = LiveSessionInfo.RunType == QLatin1String("R") &&
                          LiveSessionInfo.TrackStatus == QLatin1String("Y") && Options.PassAround &&
                          car.MapHighlight;
  glyph.Outline = Options.TireType;
  // While tyres are shown the edge belongs to them, which is why this and several later edge
  // changes are skipped then.
  if (leader && glyph.Fill != FromTColor(Settings.LeaderColor) && !Options.TireType)
    glyph.Edge = Readable(FromTColor(Settings.BGColor), kBlack32);
  const auto shape = [&glyph](TCarShape kind, int size, bool flashing, bool blink) {
    glyph.Shape = kind;
    glyph.Size = size;
    glyph.Flash = flashing;
    glyph.BlinkOutline = blink;
  };
  // Slow is decided first, so a slow leader is still a diamond but one pixel smaller than the g +
  // 1 used for other leaders.
  if (slow) {
    if (leader) {
      if (cautionFlash && firstHalf) {
        glyph.Fill = kRed32;
        glyph.Edge = kYellow32;
        shape(TCarShape::Diamond, g, false, Options.HighlightLeaders);
      } else if (cautionFlash) {
        shape(TCarShape::Diamond, g, flash, false);
      } else {
        shape(TCarShape::Diamond, g, flash && !Options.TrackDataPoints, Options.HighlightLeaders);
      }
      return;
    }
    // Only a car still in the default colour is recoloured, so a fill set by an earlier rule is
    // not lost.
    if (!IsUpperInPit(car) && !IsTeamCar(car) && glyph.Fill == FromTColor(DefaultCarColor)) {
      glyph.Fill = FromTColor(Settings.SlowColor);
      if (!Options.TireType) glyph.Edge = kBlack32;
    }
    if (passAround) {
      glyph.Edge = FromTColor(PassAroundColor);
      glyph.Outline = true;
      shape(TCarShape::Square, g, flash, false);
    } else {
      shape(TCarShape::Square, g, false, false);
    }
    return;
  }
  if (leader) {
    if (cautionFlash && firstHalf) {
      glyph.Fill = kRed32;
      if (!Options.TireType) glyph.Edge = kYellow32;
      shape(TCarShape::Diamond, g + 1, true, false);
    } else if (cautionFlash) {
      shape(TCarShape::Diamond, g + 1, flash, Options.HighlightLeaders);
    } else {
      if (Options.ShowOverTake && car.OT_Status && Round(ViewSessionInfo.ElapsedTime) % 2 != 0) {
        glyph.Fill = kGreen32;
        if (!Options.TireType) glyph.Edge = kRed32;
      }
      shape(TCarShape::Diamond, g + 1, flash, Options.HighlightLeaders);
    }
    return;
  }
  // Reached only with LeaderOnTrack set: the ranked first car is not the leader at the line, or
  // the session is not a race.
  if (car.Rank == 1) {
    if (!race && Options.HighlightLeaderinPQ) {
      shape(TCarShape::Diamond, g + 1, false, false);
    } else {
      shape(TCarShape::Circle, g, false, Options.HighlightLeaders);
    }
    return;
  }
  if (race && passAround) {
    glyph.Edge = FromTColor(PassAroundColor);
    glyph.Outline = true;
    shape(TCarShape::Circle, g, flash, false);
  } else {
    shape(TCarShape::Circle, g, flash && !Options.TrackDataPoints, false);
  }
}

// A car must be in the pit or "Active" to be drawn, and the outline, time lines and sections must
// be loaded. No car passes while Drawing is set.
bool TMapDisplay::PassesGates(const TCompetitorInfo& car) const {
  if (Drawing) return false;
  if (ViewSessionInfo.TrackStatus.startsWith(u'C') && !Options.DisplayWhenTrackCOLD) return false;
  if (!IsUpperInPit(car) && !IsActive(car)) return false;
  if (View.TrackScreenPoints.isEmpty() || TrackData.TimeLines.isEmpty() || TrackData.SSections == 0)
    return false;
  if (car.Number == QLatin1String("PPS")) return false;
  if (IsUpperInPit(car) && Options.HidePitCars) return false;
  // Hides a car that has not started a section although the leader is past lap 1.
  return !(Options.HideInactive && car.SectionStartTime < 1 && ViewSessionInfo.LeaderLap > 1);
}

// In oval qualifying a car that has run its attempt counts as in the pit a minute after its last line.
void MarkQualifiedCarInPit(TCompetitorInfo& car) {
  const QString& run = ViewSessionInfo.RunType;
  if (IsActive(car) || !TrackData.Oval || (run != QLatin1String("Q") && run != QLatin1String("I"))) return;
  if (car.QStatus.isEmpty() || car.QStatus == QLatin1String("Qualifying")) return;
  // The car's time is in time units and the session's in seconds. With factor 1, a last line at
  // 600000 is 600 s, so the car is marked at 661 s but not yet at 660 s.
  const double sinceLine = ViewSessionInfo.ElapsedTime - static_cast<double>(car.ElapsedTime) / 1000.0 /
                                                             std::max(ViewSessionInfo.TimeFactor, 1);
  // Written into the car's record. IsUpperInPit accepts this spelling, but the exact "IN PIT"
  // comparison in DrawCars does not.
  if (sinceLine > 60) car.Status = QStringLiteral("In Pit");
}

int TMapDisplay::CarWidth(int characters) const {
  return QFontMetrics(Settings.CarFont.ToQFont()).horizontalAdvance(QString(characters, u'X'));
}

// Returns whether the car counts as drawn. The checks come first, so a rejected car changes
// neither the fan count nor its own record.
bool TMapDisplay::DrawCar(TCompetitorInfo& car) {
  if (!PassesGates(car)) return false;
  MarkQualifiedCarInPit(car);
  // Used when no shared canvas is set: the painter then works on the buffer for this one car and
  // ends when the function returns.
  std::optional<QPainter> own;
  QPainter* canvas = car_canvas_;
  if (!canvas) {
    own.emplace(&bmpBuffer);
    canvas = &*own;
  }
  canvas->setFont(Settings.CarFont.ToQFont());
  const QFontMetrics metrics(canvas->font());
  // Three quarters of the font height, so a height of 20 gives a glyph size of 15.
  const int glyphSize = static_cast<int>(Round(metrics.height() * 0.75));
  const std::optional<QPoint> placed = CarPoint(car);
  if (!placed) return false;
  const bool pitCar = car.Telemetry.LastLine.startsWith(u'P') || IsUpperInPit(car);
  // Pit cars are not fanned out and leave the running count as it is.
  const QPoint point = pitCar ? *placed : SideBySidePoint(car, *placed);
  const std::optional<TCarGlyph> glyph = CarGlyph(car, glyphSize);
  if (!glyph) return false;
  if (glyph->PaceCar) {
    // Under green the pace car is not painted, yet it still counts as drawn. It gets no number in
    // either case.
    if (!ViewSessionInfo.TrackStatus.startsWith(u'G')) DrawGlyph(*canvas, point, *glyph);
    return true;
  }
  DrawGlyph(*canvas, point, *glyph);
  // The glyph is already painted here; a centre on or beyond the border only loses its number and
  // is not counted.
  if (point.x() <= 0 || point.y() <= 0 || point.x() >= bmpBuffer.width() || point.y() >= bmpBuffer.height())
    return false;
  canvas->setPen(glyph->Label);
  const QSize size(metrics.horizontalAdvance(car.Number), metrics.height());
  TextOut(*canvas, point.x() - size.width() / 2, point.y() - size.height() / 2, car.Number);
  return true;
}

void TMapDisplay::DrawGlyph(QPainter& canvas, QPoint at, const TCarGlyph& glyph) {
  // Working on a copy keeps the opacity away from the caller's glyph, whose label colour DrawCar
  // uses afterwards at full strength.
  TCarGlyph drawn = glyph;
  const int alpha = std::clamp(Settings.CarAlpha, 0, 255);
  drawn.Fill.setAlpha(alpha);
  drawn.Edge.setAlpha(alpha);
  canvas.setRenderHint(QPainter::Antialiasing);
  switch (glyph.Shape) {
    case TCarShape::Circle:
      DrawCarCircle(canvas, at, glyph.Size, glyph.Size, drawn);
      break;
    case TCarShape::Diamond:
      DrawCarDiamond(canvas, at, glyph.Size, glyph.Size, drawn);
      break;
    case TCarShape::Square:
      DrawCarSquare(canvas, at, glyph.Size, glyph.Size, drawn);
      break;
  }
}

// Walks the order from its end down to entry 1; entry 0 is not drawn. The team car and, with team
// highlighting on, its follow cars are held back and drawn later so that they lie on top.
int TMapDisplay::DrawCars(const TArrayOfScoreboard& order) {
  SideBySideCount = 0;
  int remembered = -1;
  int drawn = 0;
  const auto draw = [this, &drawn](TCompetitorInfo& car) {
    // A failure with one car is shown in the caption, and the remaining cars are still drawn.
    try {
      if (DrawCar(car)) ++drawn;
    } catch (const std::exception&) {
      Caption = "Error DrawCar " + car.Number;
    }
  };
  const bool followCars = !Options.SideBySide && Options.HighlightTeamCars;
  for (qsizetype i = order.size() - 1; i >= 1; --i) {
    const int32_t slot = order.at(i).Slot;
    if (slot < 0 || slot >= ViewCompetitors->size()) continue;
    TCompetitorInfo& car = (*ViewCompetitors)[slot];
    if (car.Status == QLatin1String("IN PIT") || car.OnTrack) continue;
    if (IsTeamCar(car)) {
      // The fan count is noted at the team car's proper turn, so that drawing it last still puts
      // it in the place it would have had in its group.
      remembered = SideBySideCount;
      TeamCarSlot = slot;
      continue;
    }
    if (followCars && IsOneOfTeamCars(car.Number)) {
      Caption = "Skipping team car " + car.Number;
      continue;
    }
    draw(car);
  }
  if (followCars && !TeamCars.isEmpty()) {
    const QStringList numbers = TeamCars.split(u',');
    // The first entry of the list is left out and the rest go backwards: "11,24,31" draws 31, then
    // 24.
    for (qsizetype i = numbers.size() - 1; numbers.size() > 1 && i >= 1; --i) {
      const int32_t slot = FindCompetitor(numbers.at(i));
      if (slot < 0 || slot == TeamCarSlot || slot >= ViewCompetitors->size()) continue;
      TCompetitorInfo& car = (*ViewCompetitors)[slot];
      if (!car.OnTrack) draw(car);
    }
  }
  // TeamCarSlot outlasts this call, so the remembered count also proves that the team car was met
  // in this pass and the slot is current.
  if (remembered >= 0 && !TeamCar.Number.isEmpty() && TeamCarSlot >= 0 &&
      TeamCarSlot < ViewCompetitors->size() && !ViewCompetitors->at(TeamCarSlot).OnTrack) {
    SideBySideCount = remembered;
    draw((*ViewCompetitors)[TeamCarSlot]);
    if (Options.DisplayPostPitCar) DrawPostPitCar({}, -1, -1, kNoColour);
  }
  DrawSecondPostPitCar();
  return drawn;
}

void TMapDisplay::DrawSecondPostPitCar() {
  if (!Options.DisplayPostPitCar || !SecondPostPitCar) return;
  const QString number = SecondPostPitCar->Number.trimmed();
  if (number.isEmpty()) return;
  QString car = number;
  // "P1" stands for the car in entry 1 of the live running order, and "CP1" below for the leader
  // of the team car's class. If no valid slot is found, the text itself is passed on as the
  // number.
  if (number == QLatin1String("P1") && LiveRunningOrder.size() > 1) {
    const int32_t slot = LiveRunningOrder.at(1).Slot;
    if (slot >= 0 && slot < Competitors.size()) car = Competitors.at(slot).Number;
  } else if (number == QLatin1String("CP1")) {
    const int32_t classNr = TeamCar.ClassNr;
    if (classNr >= 0 && classNr < ClassLeaders.size()) {
      const int32_t slot = ClassLeaders.at(classNr).LeaderSlot;
      if (slot >= 0 && slot < Competitors.size()) car = Competitors.at(slot).Number;
    }
  }
  DrawPostPitCar(car, SecondPostPitCar->Time, SecondPostPitCar->Range, SecondPostPitCar->Color);
}

}  // namespace tarvik
