// A text copied from its box image lands on exactly the pixels that filling the box and drawing the
// text there would give, wherever it stands (partly outside the image too); a text whose glyphs reach
// beyond its box has no image, so that it is drawn as before.
#include "common/widgets/text_box_images.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>

namespace tarvik {
namespace {

// A background with stripes of several colours, so that a pixel drawn off the box shows.
QImage Background() {
  QImage image(160, 60, QImage::Format_RGB32);
  QPainter painter(&image);
  for (int x = 0; x < image.width(); x += 7) painter.fillRect(QRect(x, 0, 7, 60), QColor::fromHsv(x * 2, 200, 220));
  return image;
}

void DrawDirect(QImage& image, CellTextCache& layouts, QPoint at, const QString& text, int height,
                const QColor& fill, const QColor& ink) {
  QPainter painter(&image);
  painter.setFont(layouts.Font());
  painter.fillRect(QRect(at, QSize(layouts.TextWidth(text), height)), fill);
  painter.setPen(ink);
  painter.drawStaticText(at, layouts.Text(text));
}

// The box image where there is one, else the direct drawing, as the chart draws a text on its box.
void DrawBoxed(QImage& image, CellTextCache& layouts, TextBoxImages& boxes, QPoint at, const QString& text,
               int height, const QColor& fill, const QColor& ink) {
  const QImage& boxed = boxes.Box(layouts, text, height, fill, ink, image.format());
  if (boxed.isNull()) {
    DrawDirect(image, layouts, at, text, height, fill, ink);
    return;
  }
  QPainter painter(&image);
  painter.drawImage(at, boxed);
}

TEST(TextBoxImagesTest, ACopiedBoxEqualsTheDrawnText) {
  const int line = QFontMetrics(QFont()).height();
  struct Case {
    const char* name;
    QString text;
    QPoint at;
    int height;
    QColor fill;
    QColor ink;
  };
  const Case cases[] = {
      {"a lap number on white", "123", {10, 10}, line, Qt::white, Qt::black},
      {"on a dark fill", "45", {40, 20}, line, QColor(176, 0, 0), Qt::white},
      {"partly beyond the right and bottom edges", "678", {150, 52}, line, Qt::yellow, Qt::blue},
      {"partly beyond the left and top edges", "9", {-3, -4}, line, Qt::gray, Qt::black},
      {"glyphs below a box half a line high", "Jg", {60, 20}, line / 2, Qt::white, Qt::black},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CellTextCache layouts;
    layouts.SetFont(QFont());
    const int height = c.height;
    TextBoxImages boxes;
    QImage direct = Background();
    QImage boxed = Background();
    // Twice: once painting the box, once copying the kept one.
    for (int pass = 0; pass < 2; ++pass) {
      DrawDirect(direct, layouts, c.at, c.text, height, c.fill, c.ink);
      DrawBoxed(boxed, layouts, boxes, c.at, c.text, height, c.fill, c.ink);
      EXPECT_EQ(boxed, direct) << "pass " << pass;
    }
  }
}

TEST(TextBoxImagesTest, NoImageForAnEmptyTextOrGlyphsBeyondTheBox) {
  CellTextCache layouts;
  layouts.SetFont(QFont());
  TextBoxImages boxes;
  const int height = QFontMetrics(QFont()).height();
  EXPECT_TRUE(boxes.Box(layouts, QString(), height, Qt::white, Qt::black, QImage::Format_RGB32).isNull());
  const QImage& number = boxes.Box(layouts, "12", height, Qt::white, Qt::black, QImage::Format_RGB32);
  EXPECT_EQ(number.size(), QSize(layouts.TextWidth("12"), height));
  EXPECT_TRUE(boxes.Box(layouts, "12", height / 2, Qt::white, Qt::black, QImage::Format_RGB32).isNull())
      << "a box half a line high cuts the digits";
}

}  // namespace
}  // namespace tarvik
