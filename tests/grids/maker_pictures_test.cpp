/*
 * Checks how a maker's name becomes a picture path and then a decoded picture, working in a
 * temporary data folder. SetUp points DataFolder at that folder and empties the picture store,
 * because both are shared globals that outlive a single test. One test looks only at the paths,
 * the other at the three outcomes of a lookup: Loaded, Broken and None.
 */
#include "grids/maker_pictures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include "common/install_location.h"

namespace tarvik {
namespace {

class MakerPicturesTest : public testing::Test {
 protected:
  void SetUp() override {
    // The trailing slash is needed, since "images/..." is appended straight to DataFolder.
    DataFolder = dir_.path() + "/";
    QDir(dir_.path()).mkpath("images");
    ClearMakerPictures();
  }
  void TearDown() override {
    ClearMakerPictures();
    DataFolder.clear();
  }
  QTemporaryDir dir_;
};

TEST_F(MakerPicturesTest, AMakerNameFromTheFeedStaysInThePicturesFolder) {
  EXPECT_EQ(MakerPicturePath(" Dallara "), DataFolder + "images/Dallara.png");
  EXPECT_EQ(MakerPicturePath(""), "");
  for (const QString& maker :
       {QString("../../etc/passwd"), QString("..\\..\\x"), QString("/abs"), QString("..")}) {
    SCOPED_TRACE(maker.toStdString());
    const QFileInfo file(MakerPicturePath(maker));
    EXPECT_EQ(QDir(file.absolutePath()), QDir(DataFolder + "images"));
  }
}

TEST_F(MakerPicturesTest, APictureIsDecodedOnceAndABrokenFileIsToldApart) {
  QImage picture(24, 12, QImage::Format_ARGB32);
  picture.fill(Qt::darkBlue);
  ASSERT_TRUE(picture.save(DataFolder + "images/Ligier.png"));
  QFile broken(DataFolder + "images/Broken.png");
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a picture");
  broken.close();

  const MakerPicture first = FindMakerPicture("Ligier");
  ASSERT_EQ(first.Lookup, PictureLookup::Loaded);
  EXPECT_EQ(first.Image.size(), QSize(24, 12));
  // With the file gone only a kept picture can answer the second lookup, and an equal cacheKey
  // shows that both images share the same pixels.
  ASSERT_TRUE(QFile::remove(DataFolder + "images/Ligier.png"));
  const MakerPicture again = FindMakerPicture("Ligier");
  EXPECT_EQ(again.Lookup, PictureLookup::Loaded) << "kept, not read again for every cell";
  EXPECT_EQ(again.Image.cacheKey(), first.Image.cacheKey());

  EXPECT_EQ(FindMakerPicture("Broken").Lookup, PictureLookup::Broken);
  EXPECT_EQ(FindMakerPicture("Missing").Lookup, PictureLookup::None);
  EXPECT_EQ(FindMakerPicture("").Lookup, PictureLookup::None);
}

}  // namespace
}  // namespace tarvik
