// Section and speed-trap labels of the map windows other than the primary map: one per shown section
// at the middle of its stretch of the outline (or where the user put it), placed again after every
// change of the view. The first automatic place is stored in the section, in map co-ordinates, so the
// label stays there across later resizes.
#include <QFontMetrics>

#include "common/rounding.h"
#include "feed/feed_units.h"
#include "model/model_globals.h"
#include "model/track_registry.h"
#include "trackmap/map_display.h"
#include "trackmap/section_stretch.h"

namespace tarvik {

namespace {

constexpr TColor kPurple = 8388736;

QString LabelText(const TSectionData& section) {
  return UseAlternateSectionNames && !section.Alias.isEmpty() ? section.Alias : section.Name;
}

}  // namespace

void TMapDisplay::CreateSectionLabels(int width, int height) {
  if (View.ModelTrack().isEmpty()) return;
  SectionLabels.clear();
  View.ScaleTrackPoints(width, height);
  MapChanged = true;
  if (Primary || View.TrackScreenPoints.isEmpty()) return;
  const QList<QPoint>& screen = View.TrackScreenPoints;
  const QFontMetrics metrics(Settings.MapFont.ToQFont());
  const bool visible = !(Options.DisplayType == TMapDisplayType::Default && !Options.SectionLabels);
  const auto place = [&](int32_t k, bool trap) {
    TSectionData& section = TrackData.SectionList[k];
    int64_t end = Trunc(section.EndDistance);
    if (end == 0) end = Trunc(TrackData.TrackLength * kMetresPerMile);
    const int64_t start = Trunc(static_cast<double>(end) - section.Length * kMetresPerMile);
    const int64_t middle = start + (end - start) / 2;
    const QPoint anchor = middle >= 1 && middle < screen.size() - 1 ? screen.at(middle) : screen.last();
    TMapLabel label;
    label.Tag = k;
    label.Caption = LabelText(section);
    label.Background = trap ? kPurple : Settings.LabelColor;
    label.TextColor = trap ? kWhite : ReadableFontColor(Settings.LabelColor, Settings.MapFont.Color);
    label.Visible = visible;
    const QSize size(metrics.horizontalAdvance(label.Caption), metrics.height());
    QPoint topLeft(anchor.x() - size.width() / 2, trap ? anchor.y() : anchor.y() - size.height() / 2);
    if (section.X != 0 && section.Y != 0) {
      topLeft = View.PointToScreen({section.X, section.Y});
    } else {
      const QPoint location = View.ScreenToTrack(topLeft);
      section.X = location.x();
      section.Y = location.y();
    }
    label.Bounds = QRect(topLeft, size);
    SectionLabels.append(label);
  };
  for (const TSectionData& section : QList<TSectionData>(TrackData.SectionList)) {
    if (!IsShownSection(section, Options)) continue;
    const int32_t k = FindSection(section.Name);
    if (k >= 0) place(k, false);
  }
  if (Options.HideSpeedTraps) return;
  for (const TSectionData& trap : TrackData.TimedSections) {
    if (trap.Name.isEmpty() || trap.Name.startsWith(u'P')) continue;
    const int32_t k = FindSection(trap.Name);
    if (k >= 0) place(k, true);
  }
}

}  // namespace tarvik
