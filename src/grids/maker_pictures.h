#pragma once
// The pictures of the "Make" and "Engine" columns: "images/" + the maker's name + ".png" in the data
// folder. The name comes from the feed, so it becomes one safe file name that stays in that folder.
// Each file is decoded once and kept; a file is looked at again at most every few seconds, so a
// picture added or changed during a session appears without a stat per cell and tick.
#include <QImage>
#include <QString>

namespace tarvik {

enum class PictureLookup { None, Loaded, Broken };

struct MakerPicture {
  PictureLookup Lookup = PictureLookup::None;
  QImage Image;  // set when Loaded
};

// The picture of a maker's name (trimmed); None for an empty name or a missing file, Broken for a
// file that does not decode.
MakerPicture FindMakerPicture(const QString& maker);

// The file a maker's picture is read from; empty for an empty name or while there is no data folder.
QString MakerPicturePath(const QString& maker);

// Forgets every picture (tests, and a change of data folder).
void ClearMakerPictures();

}  // namespace tarvik
