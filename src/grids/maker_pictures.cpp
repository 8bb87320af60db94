/*
 * Finds a maker's picture through an in-memory cache keyed by file path. A lookup builds the path,
 * adds or rechecks the cache entry when it is due, and returns the picture held there. Missing and
 * broken files are cached as well, so they do not cost a disk access per lookup.
 */
#include "grids/maker_pictures.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>

#include "common/file_names.h"
#include "common/install_location.h"

namespace tarvik {

namespace {

constexpr qint64 kRecheckMilliseconds = 5000;

struct CachedPicture {
  MakerPicture Picture;
  QDateTime Modified;
  qint64 CheckedAt = 0;
};

QElapsedTimer& Clock() {
  static QElapsedTimer clock = [] {
    QElapsedTimer started;
    started.start();
    return started;
  }();
  return clock;
}

QHash<QString, CachedPicture>& Cache() {
  static QHash<QString, CachedPicture> cache;
  return cache;
}

void Refresh(const QString& path, CachedPicture& entry) {
  const QFileInfo file(path);
  entry.CheckedAt = Clock().elapsed();
  if (!file.exists()) {
    // The check time survives the reset, so a missing file also waits 5000 ms before the next
    // look.
    entry = {MakerPicture{}, QDateTime(), entry.CheckedAt};
    return;
  }
  // An unchanged modification time spares the decoding, for a broken file too. None means nothing
  // was read yet or the file was missing, so the file is read.
  if (entry.Picture.Lookup != PictureLookup::None && file.lastModified() == entry.Modified) return;
  entry.Modified = file.lastModified();
  QImage image(path);
  entry.Picture = image.isNull() ? MakerPicture{PictureLookup::Broken, {}}
                                 : MakerPicture{PictureLookup::Loaded,
                                                image.convertToFormat(QImage::Format_ARGB32_Premultiplied)};
}

}  // namespace

QString MakerPicturePath(const QString& maker) {
  const QString name = maker.trimmed();
  if (name.isEmpty() || DataFolder.isEmpty()) return {};
  return DataFolder + QStringLiteral("images/") + ValidFileName(name + QStringLiteral(".png"));
}

MakerPicture FindMakerPicture(const QString& maker) {
  const QString path = MakerPicturePath(maker);
  if (path.isEmpty()) return {};
  auto found = Cache().find(path);
  if (found == Cache().end()) {
    found = Cache().insert(path, CachedPicture{});
    Refresh(path, *found);
  } else if (Clock().elapsed() - found->CheckedAt >= kRecheckMilliseconds) {
    Refresh(path, *found);
  }
  return found->Picture;
}

void ClearMakerPictures() { Cache().clear(); }

}  // namespace tarvik
