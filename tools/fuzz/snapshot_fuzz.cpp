// libFuzzer target for loading a session snapshot: arbitrary bytes as a ".bin" file or transfer holds
// them (zlib, when they begin with a zlib header) or as the stream inside, read and, when they read,
// made the live session with everything the load rebuilds. A refusal is a clean return; a crash, a
// sanitizer report, a hang or memory far beyond the input's size is a finding.
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

#include "fuzz_folder.h"
#include "model/session_snapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarvik;
  static const FuzzFolder folder("snapshot_fuzz");
  folder.ResetModel();
  const QByteArrayView bytes(data, qsizetype(size));
  if (!bytes.isEmpty() && uint8_t(bytes.front()) == 0x78)
    LoadCompressedSessionSnapshot(bytes);
  else
    LoadSessionSnapshot(bytes);
  folder.EndInput();
  // A loaded snapshot names its session database after its event and session.
  folder.RemoveFiles();
  return 0;
}
