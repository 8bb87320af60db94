#include "shell/snapshot_file_writer.h"

#include <QElapsedTimer>
#include <QSaveFile>
#include <memory>
#include <new>
#include <stdexcept>

#include "common/piecewise_compression.h"
#include "model/frozen_cache_hold.h"
#include "model/session_snapshot.h"

namespace tarvik {
namespace {

class FileWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The stream's pieces compressed at once while the snapshot is written: enough to keep the encoding
// going, few enough that what the close holds beside the model stays under half of it.
constexpr int kPiecesInFlight = 4;

// Encodes the snapshot, compresses it piece by piece and writes each piece as it comes; an existing
// file is replaced only once the new one is whole.
SnapshotFileWriter::Outcome WriteFile(const QString& fileName, const SessionSnapshot& snapshot) {
  SnapshotFileWriter::Outcome outcome{fileName, false, 0, {}};
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    outcome.error = file.errorString();
    return outcome;
  }
  try {
    PiecewiseDeflater deflater(kSnapshotCompressionLevel, [&file](QByteArrayView bytes) {
      if (file.write(bytes.data(), bytes.size()) != bytes.size())
        throw FileWriteError(file.errorString().toStdString());
    }, PiecewiseDeflater::kDefaultPieceSize, kPiecesInFlight);
    WriteSessionSnapshot(snapshot, [&deflater](QByteArrayView bytes) { deflater.Append(bytes); });
    deflater.Finish();
  } catch (const std::bad_alloc&) {
    outcome.error = QStringLiteral("the session snapshot does not fit in memory");
  } catch (const std::exception& e) {
    outcome.error = QString::fromStdString(e.what());
  }
  if (!outcome.error.isEmpty()) return outcome;
  outcome.written = file.commit();
  if (!outcome.written) outcome.error = file.errorString();
  return outcome;
}

}  // namespace

SnapshotFileWriter::~SnapshotFileWriter() { Finish(); }

bool SnapshotFileWriter::Start(const QString& fileName, Done done) {
  QElapsedTimer clock;
  clock.start();
  auto hold = std::make_shared<FrozenCacheHold>();
  std::shared_ptr<const SessionSnapshot> snapshot;
  try {
    snapshot = std::make_shared<const SessionSnapshot>(CaptureSessionSnapshot());
  } catch (const std::bad_alloc&) {
    return false;
  }
  last_ = std::async(std::launch::async, [this, before = last_, fileName, snapshot = std::move(snapshot),
                                          hold = std::move(hold), beforeWrite = BeforeWrite,
                                          done = std::move(done), clock]() mutable {
            if (before.valid()) before.wait();
            if (beforeWrite) beforeWrite();
            Outcome outcome = WriteFile(fileName, *snapshot);
            snapshot.reset();
            hold.reset();
            outcome.seconds = double(clock.elapsed()) / 1000.0;
            QMetaObject::invokeMethod(
                this, [done, outcome] { done(outcome); }, Qt::QueuedConnection);
          }).share();
  return true;
}

void SnapshotFileWriter::Finish() {
  if (last_.valid()) last_.wait();
}

}  // namespace tarvik
