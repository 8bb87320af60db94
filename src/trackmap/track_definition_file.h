#pragma once
// The track definition file: the ini beside a map ("Oval.ini" for "Oval.csv" and for
// "Oval_Pit.csv"), holding what the feed does not say about the track or what the user set by hand:
// name and venue, the control, start, pit, blend, stint and commit lines, the sections with their
// lines, lengths, types, aliases and label places, the timing lines, the custom labels of the map with
// their fonts, the primary map's view, and optionally a complete track definition message to offer.
// Numbers are written and read with "." whatever the user's locale.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

#include "trackmap/map_labels.h"
#include "trackmap/map_view.h"

namespace tarvik {

// The most custom labels a definition is read for (a broken count cannot make more).
constexpr int32_t kMaxCustomLabels = 1000;

// Which map window's labels a definition holds: the primary map's are "[CustomLabels]" and
// "[CustomLabel_i]"; every other map keeps its own under its window name ("[Map_0_CustomLabels]",
// "[Map_0_CustomLabel_i]"), so each map finds its own labels again and none lands on another.
struct TLabelOwner {
  bool primary = true;
  QString window;  // the window's name, for a map other than the primary one
  QString CountSection() const;
  QString LabelSection(qsizetype index) const;
};

// Writes the definition of the current map (TrackMapFileName); nothing when the map file is missing.
// The rest of an existing file is kept. Only the primary map writes its view.
void SaveTrackDefinition(const TMapView& view, const QList<TLabelLocations>& labels,
                         const TLabelOwner& owner = {});

// Writes only a window's custom labels to the definition of the current map (a map window given
// another name takes its labels with it); nothing when the map file is missing.
void SaveCustomLabels(const QList<TLabelLocations>& labels, const TLabelOwner& owner);

// Reads only a window's custom labels from the definition of the current map; the file's other keys
// and the track model are left alone.
QList<TLabelLocations> LoadCustomLabels(const TLabelOwner& owner, const TMapFont& labelFont);

struct TrackDefinitionReading {
  bool primary = true;     // the primary map also reads the line names
  TLabelOwner labels;      // whose custom labels are read
  bool mainWindow = true;  // the main window exists: the pit lane and lap sections get their names
  TMapFont labelFont;      // the font a custom label starts from
  // Whether to use the definition message the file supplies; asked only for a message that parses
  // as a track definition. No answer is no.
  std::function<bool()> acceptSuppliedDefinition = [] { return false; };
  // Decodes a line as a feed message.
  std::function<void(const QByteArray&)> feedLine = [](const QByteArray&) {};
};

// Reads the definition of the current map into the track model, the window's custom labels and its
// view; the file itself is never written. Returns the caption of the "Set SF" item.
QString LoadTrackDefinition(TMapView& view, QList<TLabelLocations>& labels,
                            const TrackDefinitionReading& reading);

// True for a "$T" track definition message whose lap length, section count and sections all read.
bool IsTrackDefinitionMessage(const QByteArray& message);

}  // namespace tarvik
