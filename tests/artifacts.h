#pragma once
// Screenshots of windows, saved as build/artifacts/<name>.png beside the test binaries' folder.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>
#include <iostream>

namespace tarvik::test {

// Saves the picture and prints where; the path, or empty when it could not be saved.
inline QString SaveArtifact(const QImage& picture, const QString& name) {
  const QString folder = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../artifacts");
  const QString path = QDir(folder).filePath(name + ".png");
  if (picture.isNull() || !QDir().mkpath(folder) || !picture.save(path)) return {};
  std::cout << name.toStdString() << " screenshot: " << path.toStdString() << std::endl;
  return path;
}

}  // namespace tarvik::test
