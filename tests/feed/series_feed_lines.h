#pragma once
// Lines of the series messages ("$Q", "$O", "$X"...) built field by field: a message is a list of
// fields numbered as the handlers number them (field 1 the tag), so a test names only what it changes.
#include <QByteArray>
#include <QList>

namespace tarvik {

class SeriesLine {
 public:
  SeriesLine(const char* tag, int count) : fields_(count + 1) { fields_[1] = tag; }

  SeriesLine& Set(int field, const QByteArray& value) {
    fields_[field] = value;
    return *this;
  }
  QByteArray& operator[](int field) { return fields_[field]; }

  // The line with its CR LF; fields after the last one that is set are left out.
  QByteArray Line() const {
    qsizetype last = fields_.size() - 1;
    while (last > 1 && fields_[last].isEmpty()) --last;
    return fields_.mid(1, last).join('\xA6') + "\r\n";
  }
  // The line with every field, empty ones at the end included.
  QByteArray FullLine() const { return fields_.mid(1).join('\xA6') + "\r\n"; }

 private:
  QList<QByteArray> fields_;
};

}  // namespace tarvik
