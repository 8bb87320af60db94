#pragma once
// Bytes of no meaning (a damaged or foreign file), the same for the same seed.
#include <QByteArray>
#include <QRandomGenerator>

namespace tarvik::test {

inline QByteArray RandomBytes(qsizetype size, quint32 seed) {
  QByteArray bytes(size, 0);
  QRandomGenerator generator(seed);
  for (char& byte : bytes) byte = char(generator.bounded(256));
  return bytes;
}

}  // namespace tarvik::test
