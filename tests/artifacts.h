#pragma once
// Screenshots of windows, saved as build/artifacts/<name>.png beside the test binaries' folder.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>
#include <iostream>

namespace tarvik::test {

// Where an artefact file of this name goes (the folder is made when missing).
inline QString ArtifactPath(const QString& fileName) {
  const QString folder = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../artifacts");
  QDir().mkpath(folder);
  return QDir(folder).filePath(fileName);
}

// Saves the picture and prints where; the path, or empty when it could not be saved.
inline QString SaveArtifact(const QImage& picture, const QString& name) {
  const QString path = ArtifactPath(name + ".png");
  if (picture.isNull() || !picture.save(path)) return {};
  std::cout << name.toStdString() << " screenshot: " << path.toStdString() << std::endl;
  return path;
}

}  // namespace tarvik::test
