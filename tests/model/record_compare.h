#pragma once
// Comparing model records field by field through their packed layout: two values are equal when
// every packed field is (their snapshot encodings are equal), and the first field that differs is
// named by its path of field and element indexes ("field 74 [12] field 42 [3] field 2").
#include <QByteArray>
#include <QList>
#include <QString>
#include <string>

#include "model/snapshot_codec.h"

namespace tarvik {

template <typename T>
QByteArray Encoded(const T& value) {
  EncodedSizeVisit size;
  size(value);
  QByteArray bytes(size.size, Qt::Uninitialized);
  SnapshotEncoder encoder(bytes.data());
  encoder(value);
  return bytes;
}

// Every leaf field of a value with its path and bytes.
class LeafFields {
 public:
  struct Leaf {
    QString path;
    QByteArray bytes;
  };
  QList<Leaf> leaves;

  template <typename T>
  void operator()(const T& field) {
    if constexpr (PackedRecord<T>) {
      const QString outer = path_;
      int index = 0;
      auto visitField = [&](const auto& inner) {
        path_ = outer + QStringLiteral(" field %1").arg(index++);
        (*this)(inner);
      };
      PackedFields(field, visitField);
      path_ = outer;
    } else if constexpr (std::same_as<T, QImage> || IsValuePairList<T>::value) {
    } else if constexpr (RawField<T> || UnusedBytesRun<T> || TextField<T>) {
      leaves.append({path_, Encoded(field)});
    } else {
      const QString outer = path_;
      leaves.append({outer + QStringLiteral(" count"), QByteArray::number(field.size())});
      for (qsizetype i = 0; i < field.size(); ++i) {
        path_ = outer + QStringLiteral(" [%1]").arg(i);
        (*this)(field.at(i));
      }
      path_ = outer;
    }
  }

 private:
  QString path_;
};

// Empty when a and b hold the same packed fields, else the path of the first field that differs.
template <typename T>
std::string FirstDifference(const T& a, const T& b) {
  if (Encoded(a) == Encoded(b)) return {};
  LeafFields left, right;
  left(a);
  right(b);
  for (qsizetype i = 0; i < std::min(left.leaves.size(), right.leaves.size()); ++i)
    if (left.leaves[i].path != right.leaves[i].path || left.leaves[i].bytes != right.leaves[i].bytes)
      return (left.leaves[i].path + QStringLiteral(": ") + left.leaves[i].bytes.toHex(' ') +
              QStringLiteral(" vs ") + right.leaves[i].bytes.toHex(' '))
          .toStdString();
  return "one holds more fields";
}

}  // namespace tarvik
