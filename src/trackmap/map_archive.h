#pragma once
// Map archives: a zip file holding a map ("*.csv"), its pit lane ("*_Pit.csv") and its track
// definition ("*.ini"). Only those files are taken out, each into the map folder under its own file
// name (folders inside the archive are dropped): regular files only, no absolute names, no "..", no
// links, at most kMaxMapEntryBytes each. A file already in the folder with other contents is replaced
// only when the caller agrees.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace tarvik {

constexpr int64_t kMaxMapEntryBytes = 64 * 1024 * 1024;

struct MapArchiveExtraction {
  QString mapFile;      // the folder + the first "*.csv" taken out; empty when there was none
  QStringList skipped;  // entry names left in the archive, each with the reason
  QString error;        // the archive could not be read
};

// replaceExisting(fileName) decides whether a different file of that name in the folder is replaced.
MapArchiveExtraction ExtractMapArchive(const QString& archive, const QString& folder,
                                       const std::function<bool(const QString&)>& replaceExisting);

}  // namespace tarvik
