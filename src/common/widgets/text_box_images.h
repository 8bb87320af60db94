#pragma once
// Texts drawn on a box of their own colour, kept as images. Such a box looks the same wherever it
// is drawn at a whole pixel, so it is painted once and copied from then on: a chart that draws the
// same numbers on the same colours hundreds of times a refresh copies small images in place of
// filling and blending glyphs each time. A text whose glyphs reach beyond its box is never kept
// (copying its box alone would cut them off); it is drawn as before. The images are forgotten when
// the font changes or they grow past a few thousand.
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QString>

#include "common/widgets/cell_text_cache.h"

namespace tarvik {

class TextBoxImages {
 public:
  // The box of `text` (as wide as its layout in `layouts`, `height` high) filled with `fill` and the
  // text in `ink` at its top left, in the target's image format; a null image when the text is empty
  // or its glyphs reach outside the box.
  const QImage& Box(CellTextCache& layouts, const QString& text, int height, const QColor& fill,
                    const QColor& ink, QImage::Format format);

 private:
  struct Key {
    QString text;
    int height;
    QRgb fill;
    QRgb ink;
    QImage::Format format;
    bool operator==(const Key&) const = default;
  };
  friend size_t qHash(const Key& key, size_t seed) {
    return qHashMulti(seed, key.text, key.height, key.fill, key.ink, int(key.format));
  }

  QImage Paint(CellTextCache& layouts, const Key& key) const;
  bool StaysInside(CellTextCache& layouts, const QString& text, int height);

  QFont font_;
  QHash<Key, QImage> boxes_;
  // Per text and box height: whether its glyphs stay inside its box.
  QHash<QPair<QString, int>, bool> inside_;
};

}  // namespace tarvik
