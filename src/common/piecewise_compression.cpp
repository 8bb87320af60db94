#include "common/piecewise_compression.h"

#include <zlib.h>

#include <QList>
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "common/parallel_for.h"
#include "common/stream_compression.h"
#include "platform/memory_hints.h"

namespace tarvik {
namespace {

// Large enough that the priming and the flush at each cut cost nothing measurable, small enough
// that the pieces spread evenly over the threads.
constexpr qsizetype kPieceSize = qsizetype(4) << 20;
constexpr qsizetype kWindowSize = qsizetype(1) << 15;

struct Piece {
  QByteArrayView input;
  QByteArrayView primer;  // the bytes before the piece, as far back as a match can reach
  bool last = false;
  char* out = nullptr;  // room for the piece's deflate data: its bound
  qsizetype room = 0;
  qsizetype deflated = 0;
  uLong adler = 1;
};

[[noreturn]] void Fail(z_stream& z, const char* what) {
  const std::string message = std::string("CompressStream: ") + (z.msg != nullptr ? z.msg : what);
  deflateEnd(&z);
  throw CompressionError(message);
}

// The raw deflate data of a piece of `size` bytes at most: the bound of a whole stream, and room for
// the flush's empty stored block.
qsizetype PieceBound(qsizetype size) { return qsizetype(compressBound(uLong(size))) + 16; }

// The piece's raw deflate data: ended by a sync flush, or by the final block when it is the last.
void Deflate(Piece& piece, int level) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw CompressionError("CompressStream: deflateInit failed");
  if (!piece.primer.isEmpty() &&
      deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(piece.primer.data()),
                           static_cast<uInt>(piece.primer.size())) != Z_OK)
    Fail(z, "deflateSetDictionary failed");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.input.data()));
  z.avail_in = static_cast<uInt>(piece.input.size());
  z.next_out = reinterpret_cast<Bytef*>(piece.out);
  z.avail_out = static_cast<uInt>(piece.room);
  const int rc = deflate(&z, piece.last ? Z_FINISH : Z_SYNC_FLUSH);
  const bool done = piece.last ? rc == Z_STREAM_END : rc == Z_OK && z.avail_in == 0 && z.avail_out > 0;
  if (!done) Fail(z, "deflate failed");
  piece.deflated = piece.room - z.avail_out;
  deflateEnd(&z);
  piece.adler = adler32_z(1, reinterpret_cast<const Bytef*>(piece.input.data()), piece.input.size());
}

// The two header bytes zlib writes for a stream at `level` with the default window.
void WriteHeader(char* out, int level) {
  const int levelFlags = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
  int header = (Z_DEFLATED + ((MAX_WBITS - 8) << 4)) << 8 | levelFlags << 6;
  header += 31 - header % 31;
  out[0] = char(header >> 8);
  out[1] = char(header & 0xFF);
}

// The checksum of the whole input, most significant byte first.
void WriteChecksum(char* out, uLong adler) {
  for (int i = 0; i < 4; ++i) out[i] = char((adler >> (24 - 8 * i)) & 0xFF);
}

}  // namespace

PiecewiseDeflater::PiecewiseDeflater(int level, Output output, qsizetype pieceSize, int inFlight)
    : level_(level),
      output_(std::move(output)),
      pieceSize_(std::max<qsizetype>(pieceSize, kWindowSize)),
      inFlight_(inFlight > 0 ? inFlight : ParallelThreads()) {
  gathered_.reserve(pieceSize_);
}

PiecewiseDeflater::~PiecewiseDeflater() {
  for (std::future<Deflated>& piece : underWay_) {
    if (piece.valid()) piece.wait();
  }
}

void PiecewiseDeflater::Append(QByteArrayView bytes) {
  while (!bytes.isEmpty()) {
    const qsizetype taken = std::min(bytes.size(), pieceSize_ - gathered_.size());
    gathered_.append(bytes.first(taken));
    bytes = bytes.sliced(taken);
    if (gathered_.size() == pieceSize_) StartPiece(false);
  }
}

void PiecewiseDeflater::Finish() {
  StartPiece(true);
  while (!underWay_.empty()) OutputOldest();
  char checksum[4];
  WriteChecksum(checksum, adler_);
  output_(QByteArrayView(checksum, sizeof checksum));
}

void PiecewiseDeflater::StartPiece(bool last) {
  if (!started_) {
    char header[2];
    WriteHeader(header, level_);
    output_(QByteArrayView(header, sizeof header));
    started_ = true;
  }
  QByteArray input = std::exchange(gathered_, QByteArray());
  gathered_.reserve(pieceSize_);
  // A piece is never smaller than the window unless it is the last, so the end of one piece is the
  // whole primer of the next.
  QByteArray primer = std::exchange(primer_, input.last(std::min(kWindowSize, input.size())));
  underWay_.push_back(std::async(std::launch::async, [input = std::move(input), primer = std::move(primer), last,
                                                      level = level_] {
    Deflated deflated;
    deflated.data.resize(PieceBound(input.size()));
    Piece piece{input, primer, last, deflated.data.data(), deflated.data.size()};
    Deflate(piece, level);
    deflated.data.truncate(piece.deflated);
    deflated.inputSize = input.size();
    deflated.adler = piece.adler;
    return deflated;
  }));
  while (qsizetype(underWay_.size()) > inFlight_) OutputOldest();
}

void PiecewiseDeflater::OutputOldest() {
  std::future<Deflated> oldest = std::move(underWay_.front());
  underWay_.pop_front();
  const Deflated piece = oldest.get();
  adler_ = adler32_combine(adler_, piece.adler, piece.inputSize);
  output_(piece.data);
}

QByteArray CompressBytesPiecewise(QByteArrayView input, int level, int threads) {
  constexpr qsizetype kHeaderSize = 2;
  constexpr qsizetype kChecksumSize = 4;
  const qsizetype count = std::max<qsizetype>(1, (input.size() + kPieceSize - 1) / kPieceSize);
  const qsizetype room = PieceBound(std::min(kPieceSize, input.size()));
  // Each piece is deflated into its own room of one buffer; the pieces are then moved together.
  QByteArray out;
  out.resize(kHeaderSize + count * room + kChecksumSize);
  AdviseLargePages(out.data(), out.size());
  QList<Piece> pieces(count);
  for (qsizetype i = 0; i < count; ++i) {
    const qsizetype at = i * kPieceSize;
    Piece& piece = pieces[i];
    piece.input = input.sliced(at, std::min(kPieceSize, input.size() - at));
    piece.primer = input.sliced(std::max<qsizetype>(0, at - kWindowSize), std::min(at, kWindowSize));
    piece.out = out.data() + kHeaderSize + i * room;
    piece.room = room;
  }
  pieces.last().last = true;
  ParallelFor(count, [&](qsizetype i) { Deflate(pieces[i], level); }, threads);

  WriteHeader(out.data(), level);
  qsizetype size = kHeaderSize;
  uLong adler = 1;
  for (const Piece& piece : std::as_const(pieces)) {
    std::memmove(out.data() + size, piece.out, size_t(piece.deflated));
    size += piece.deflated;
    adler = adler32_combine(adler, piece.adler, piece.input.size());
  }
  WriteChecksum(out.data() + size, adler);
  out.truncate(size + kChecksumSize);
  return out;
}

}  // namespace tarvik
