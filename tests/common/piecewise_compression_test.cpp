#include "common/piecewise_compression.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QRandomGenerator>

#include "common/stream_compression.h"

namespace tarvik {
namespace {

constexpr qsizetype kMiB = qsizetype(1) << 20;

// Bytes that repeat with a period prime to the pieces' size, so that matches reach across every cut,
// with stretches of noise between them.
QByteArray RaceLikeBytes(qsizetype size) {
  QRandomGenerator random(42);
  QByteArray bytes(size, Qt::Uninitialized);
  QByteArray record(317, Qt::Uninitialized);
  for (char& b : record) b = char(random.bounded(64));
  for (qsizetype i = 0; i < size; ++i)
    bytes[i] = (i / 4099) % 7 == 3 ? char(random.bounded(256)) : record.at(i % record.size());
  return bytes;
}

// zlib's own one-call inflate, so that the stream is read by an inflater other than ours.
QByteArray ZlibInflated(const QByteArray& packed, qsizetype size) {
  QByteArray out(size + 1, '\0');
  uLongf outSize = out.size();
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &outSize,
                       reinterpret_cast<const Bytef*>(packed.constData()), packed.size()),
            Z_OK);
  out.truncate(qsizetype(outSize));
  return out;
}

TEST(PiecewiseCompression, EveryInputIsOneZlibStreamOfItsLevelThatInflatesBackExactly) {
  const struct {
    qsizetype size;
    int threads;
  } cases[] = {{0, 0}, {1, 0}, {4 * kMiB - 1, 0}, {4 * kMiB, 3}, {4 * kMiB + 1, 2}, {13 * kMiB + 12345, 0},
               {13 * kMiB + 12345, 1}};
  const QByteArray all = RaceLikeBytes(13 * kMiB + 12345);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes on " + std::to_string(c.threads) + " threads");
    const QByteArray input = all.first(c.size);
    const QByteArray packed = CompressBytesPiecewise(input, 1, c.threads);
    EXPECT_TRUE(packed.startsWith("\x78\x01"));
    EXPECT_EQ(ZlibInflated(packed, input.size()), input);
    EXPECT_EQ(DecompressBytes(packed, input.size() + 1), input);
  }
  EXPECT_TRUE(CompressBytesPiecewise(all, 9).startsWith("\x78\xda"));
  EXPECT_EQ(DecompressBytes(CompressBytesPiecewise(all, 9), all.size()), all);
}

TEST(PiecewiseCompression, MatchesReachAcrossTheCutsAsOneStreamWould) {
  const QByteArray input = RaceLikeBytes(12 * kMiB);
  const qsizetype pieces = CompressBytesPiecewise(input, 1).size();
  const qsizetype whole = CompressBytes(input, 1).size();
  EXPECT_LT(pieces, whole + whole / 100) << "pieces " << pieces << ", one stream " << whole;
}

}  // namespace
}  // namespace tarvik
