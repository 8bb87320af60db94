#include "shell/snapshot_file_writer.h"

#include <QElapsedTimer>
#include <QSaveFile>

namespace tarvik {
namespace {

// Compresses the stream and writes the file, replacing an existing one only once the new one is whole.
SnapshotFileWriter::Outcome WriteFile(const QString& fileName, const QByteArray& stream,
                                      const std::function<QByteArray(QByteArrayView)>& compress) {
  SnapshotFileWriter::Outcome outcome{fileName, false, 0};
  QByteArray compressed;
  try {
    compressed = compress(stream);
  } catch (const std::exception&) {
    return outcome;
  }
  QSaveFile file(fileName);
  outcome.written =
      file.open(QIODevice::WriteOnly) && file.write(compressed) == compressed.size() && file.commit();
  return outcome;
}

}  // namespace

SnapshotFileWriter::~SnapshotFileWriter() { Finish(); }

bool SnapshotFileWriter::Start(const QString& fileName, Done done) {
  QElapsedTimer clock;
  clock.start();
  QByteArray stream;
  if (!SaveSessionSnapshot(stream)) return false;
  last_ = std::async(std::launch::async, [this, before = last_, fileName, stream = std::move(stream),
                                          compress = Compress, done = std::move(done), clock] {
            if (before.valid()) before.wait();
            Outcome outcome = WriteFile(fileName, stream, compress);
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
