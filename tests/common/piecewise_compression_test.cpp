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

// The stream written as its input arrives equals, once inflated, the input, however the input is
// cut into appends and pieces; only as many pieces as allowed are held at once.
TEST(PiecewiseCompression, AStreamDeflatedAsItArrivesInflatesBackExactly) {
  const QByteArray all = RaceLikeBytes(5 * kMiB + 777);
  const struct {
    qsizetype size, append, piece;
    int inFlight;
  } cases[] = {{0, 1, kMiB, 0}, {1, 1, kMiB, 1}, {kMiB, kMiB, kMiB, 2}, {5 * kMiB + 777, 100000, kMiB, 2},
               {5 * kMiB + 777, 3 * kMiB, kMiB / 2, 1}, {5 * kMiB + 777, 5 * kMiB + 777, 40000, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes in appends of " + std::to_string(c.append) +
                 ", pieces of " + std::to_string(c.piece));
    const QByteArray input = all.first(c.size);
    QByteArray packed;
    PiecewiseDeflater deflater(1, [&packed](QByteArrayView bytes) { packed.append(bytes); }, c.piece,
                               c.inFlight);
    for (qsizetype at = 0; at < input.size(); at += c.append) deflater.Append(input.sliced(at).first(
        std::min(c.append, input.size() - at)));
    deflater.Finish();
    EXPECT_TRUE(packed.startsWith("\x78\x01"));
    EXPECT_EQ(ZlibInflated(packed, input.size()), input);
    EXPECT_LT(packed.size(), CompressBytesPiecewise(input, 1).size() + input.size() / 50 + 64);
  }
}

// A failing output stops the stream at once with its own error.
TEST(PiecewiseCompression, AnOutputThatFailsEndsTheStreamWithItsError) {
  const QByteArray input = RaceLikeBytes(3 * kMiB);
  int outputs = 0;
  PiecewiseDeflater deflater(1, [&outputs](QByteArrayView) {
    if (++outputs == 2) throw std::runtime_error("disk full");
  }, kMiB, 1);
  EXPECT_THROW(deflater.Append(input), std::runtime_error);
}

}  // namespace
}  // namespace tarvik
