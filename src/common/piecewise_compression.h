#pragma once
// One zlib stream compressed on several threads at once, for large in-memory streams (a long race's
// session snapshot is hundreds of megabytes, and one thread of zlib takes seconds over it).
//
// The input is cut into pieces that are deflated side by side, each primed with the 32 KB before it so
// that its matches still reach back across the cut. Every piece but the last ends with a sync flush
// (its deflate data then ends on a whole byte without ending the stream), so the pieces laid end to end
// are one deflate stream; the zlib header and the checksum of the whole input frame them. The result
// is an ordinary zlib stream of that level that any inflater reads.
#include <QByteArray>
#include <QByteArrayView>
#include <deque>
#include <functional>
#include <future>

namespace tarvik {

// The input compressed at `level` (1 to 9) as one zlib stream, on up to `threads` threads (0: as
// ParallelFor chooses). Raises CompressionError when zlib fails.
QByteArray CompressBytesPiecewise(QByteArrayView input, int level, int threads = 0);

// The same stream written as its input arrives, for streams too large to hold whole (a long race's
// snapshot written to its file): the input is gathered into pieces, each full piece is deflated on a
// thread of its own at once, and the deflated pieces are handed to `output` in order on the appending
// thread. At most `inFlight` pieces are held at a time (an Append waits for the oldest one beyond
// that), so the memory taken does not grow with the stream. Raises CompressionError when zlib fails;
// what `output` raises passes through Append and Finish.
class PiecewiseDeflater {
 public:
  using Output = std::function<void(QByteArrayView)>;
  static constexpr qsizetype kDefaultPieceSize = qsizetype(2) << 20;

  PiecewiseDeflater(int level, Output output, qsizetype pieceSize = kDefaultPieceSize, int inFlight = 0);
  // Waits for the pieces under way (their output is dropped) unless Finish was called.
  ~PiecewiseDeflater();
  PiecewiseDeflater(const PiecewiseDeflater&) = delete;
  PiecewiseDeflater& operator=(const PiecewiseDeflater&) = delete;

  void Append(QByteArrayView bytes);
  // Deflates the last piece, hands out every piece left and the stream's checksum.
  void Finish();

 private:
  struct Deflated {
    QByteArray data;
    qsizetype inputSize = 0;
    unsigned long adler = 1;
  };
  // Starts deflating the gathered input as the next piece.
  void StartPiece(bool last);
  // Hands out the oldest piece under way, once it is deflated.
  void OutputOldest();

  int level_;
  Output output_;
  qsizetype pieceSize_;
  int inFlight_;
  QByteArray gathered_;
  QByteArray primer_;  // the 32 KB before the gathered input
  std::deque<std::future<Deflated>> underWay_;
  unsigned long adler_ = 1;
  bool started_ = false;
};

}  // namespace tarvik
