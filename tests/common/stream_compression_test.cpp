/*
 * Checks stream compression against zlib itself and decompression against the original bytes,
 * using in-memory buffers for the streams. Compressed and Decompress wrap the two calls, and the
 * tests feed the output of the first to the second or damage it in between. Besides the bytes, the
 * tests pin where the streams stand afterwards and that a failed decompression leaves the
 * destination as it was.
 */
#include "common/stream_compression.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QRandomGenerator>

namespace tarvik {
namespace {

QByteArray Compressed(const QByteArray& input) {
  QBuffer source;
  source.setData(input);
  source.open(QIODevice::ReadOnly);
  QBuffer destination;
  destination.open(QIODevice::ReadWrite);
  CompressStream(source, destination);
  return destination.data();
}

// The reference: zlib's own one-call compression at level 9 with its default settings.
QByteArray ZlibLevel9(const QByteArray& input) {
  // compressBound gives the worst-case length, so compress2 cannot run out of room. The size goes
  // in as the capacity and comes back as the real length, to which the buffer is cut.
  QByteArray out(static_cast<qsizetype>(compressBound(input.size())), '\0');
  uLongf size = out.size();
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(input.constData()),
            input.size(), 9);
  out.truncate(size);
  return out;
}

// The fixed seed gives the same bytes on every run.
QByteArray Random(int size, quint32 seed) {
  QRandomGenerator random(seed);
  QByteArray bytes(size, '\0');
  for (char& b : bytes) b = static_cast<char>(random.bounded(256));
  return bytes;
}

struct Inflated {
  QByteArray data;
  qint64 pos;
};

// Decompresses into a destination that already holds data. On an error it checks that this data is
// untouched and rethrows, so that the caller's EXPECT_THROW still sees the exception.
Inflated Decompress(const QByteArray& bytes, qint64 sourcePos, const QByteArray& existing, qint64 destPos,
                    qint64 limit = kDefaultMaxDecompressedSize) {
  QBuffer source;
  source.setData(bytes);
  source.open(QIODevice::ReadOnly);
  // A seek needs an open device, so it comes after open().
  source.seek(sourcePos);
  QBuffer destination;
  destination.setData(existing);
  destination.open(QIODevice::ReadWrite);
  destination.seek(destPos);
  try {
    DecompressStream(source, destination, limit);
  } catch (...) {
    EXPECT_EQ(destination.data(), existing) << "nothing is written on an error";
    throw;
  }
  return {destination.data(), destination.pos()};
}

TEST(StreamCompression, EmptyInputGivesTheEightByteZlibStream) {
  EXPECT_EQ(Compressed({}), QByteArray::fromHex("78da030000000001"));
}

TEST(StreamCompression, RoundTripsExactlyAtLevelNine) {
  // The literal is split after each \xa6 because a hex escape takes in all hex digits that follow,
  // such as the 12. The repeated block is 70000 bytes long, farther back than deflate's 32 KB
  // window can reach.
  const QByteArray inputs[] = {QByteArray("$C\xa6"
                                          "12\xa6"
                                          "90500\xa6"
                                          "3"),
                               QByteArray(1 << 20, '\0'), Random(100000, 7), Random(70000, 8).repeated(3),
                               QByteArray(1, 'x')};
  for (const QByteArray& input : inputs) {
    const QByteArray packed = Compressed(input);
    EXPECT_TRUE(packed.startsWith("\x78\xda"));
    EXPECT_EQ(packed, ZlibLevel9(input)) << input.size();
    EXPECT_EQ(Decompress(packed, 0, {}, 0).data, input) << input.size();
  }
}

TEST(StreamCompression, WorksAtTheStreamsPositions) {
  // The source is read whole whatever its position; the output lands at the destination's position.
  const QByteArray input = "lap 12 1:30.500";
  QBuffer source;
  source.setData(input);
  source.open(QIODevice::ReadOnly);
  source.seek(5);
  QBuffer destination;
  destination.setData("HEADER");
  destination.open(QIODevice::ReadWrite);
  destination.seek(6);
  CompressStream(source, destination);
  EXPECT_EQ(destination.pos(), destination.size());
  // The first 6 bytes are HEADER, which must stay in front of the compressed data.
  EXPECT_EQ(destination.data().mid(6), ZlibLevel9(input));

  // Decompression takes the rest of the source and leaves the destination rewound.
  const Inflated out = Decompress(destination.data(), 6, "ab", 2);
  EXPECT_EQ(out.data, "ab" + input);
  EXPECT_EQ(out.pos, 0);
}

TEST(StreamCompression, SourceAtItsEndLeavesTheDestinationUnchangedAndRewound) {
  const QByteArray packed = Compressed("abc");
  // The source has nothing left to read in both cases: one is empty, the other stands after its
  // last byte.
  for (const QByteArray& source : {QByteArray(), packed}) {
    const Inflated out = Decompress(source, source.size(), "keep", 4);
    EXPECT_EQ(out.data, "keep");
    EXPECT_EQ(out.pos, 0);
  }
}

TEST(StreamCompression, BadDataAndOversizedOutputAreErrors) {
  // The random bytes hardly shrink while the run of one letter nearly vanishes, so the middle of
  // the packed data lies in the random part.
  const QByteArray input = Random(5000, 3) + QByteArray(200000, 'a');
  const QByteArray packed = Compressed(input);
  QByteArray flipped = packed;
  flipped[packed.size() / 2] = static_cast<char>(flipped[packed.size() / 2] ^ 0x55);
  QByteArray badCheck = packed;
  // A zlib stream ends with its checksum, so here the data inflate correctly and only the final
  // check fails.
  badCheck[packed.size() - 1] = static_cast<char>(badCheck[packed.size() - 1] ^ 1);
  struct Case {
    const char* name;
    QByteArray bytes;
    qint64 limit;
  };
  const Case cases[] = {
      {"not zlib", "plain text, not compressed", kDefaultMaxDecompressedSize},
      {"corrupt", flipped, kDefaultMaxDecompressedSize},
      {"checksum", badCheck, kDefaultMaxDecompressedSize},
      {"truncated", packed.left(packed.size() - 10), kDefaultMaxDecompressedSize},
      {"header only", packed.left(2), kDefaultMaxDecompressedSize},
      {"trailing data", packed + "xyz", kDefaultMaxDecompressedSize},
      {"over the limit", packed, input.size() - 1},
      {"bomb", Compressed(QByteArray(16 << 20, '\0')), 1 << 20},
  };
  // The limit is inclusive: 205000 bytes fail with a limit of 204999 and pass with 205000 below.
  for (const Case& c : cases)
    EXPECT_THROW(Decompress(c.bytes, 0, "old", 3, c.limit), DecompressionError) << c.name;
  EXPECT_EQ(Decompress(packed, 0, {}, 0, input.size()).data, input);  // exactly at the limit
}

TEST(StreamCompression, UnreadableStreamsAreErrors) {
  QBuffer closed;
  QBuffer destination;
  destination.open(QIODevice::ReadWrite);
  EXPECT_THROW(CompressStream(closed, destination), CompressionError);
  QBuffer source;
  source.setData("data");
  source.open(QIODevice::ReadOnly);
  QBuffer readOnly;
  readOnly.open(QIODevice::ReadOnly);
  EXPECT_THROW(CompressStream(source, readOnly), CompressionError);
}

}  // namespace
}  // namespace tarvik
