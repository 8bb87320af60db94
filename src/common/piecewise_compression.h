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

namespace tarvik {

// The input compressed at `level` (1 to 9) as one zlib stream, on up to `threads` threads (0: as
// ParallelFor chooses). Raises CompressionError when zlib fails.
QByteArray CompressBytesPiecewise(QByteArrayView input, int level, int threads = 0);

}  // namespace tarvik
