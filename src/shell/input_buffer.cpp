#include "shell/input_buffer.h"

namespace tarvik {

QByteArray InputBuffer;
std::mutex InputLock;

void AppendInput(QByteArrayView text) {
  std::lock_guard lock(InputLock);
  InputBuffer.append(text);
}

void ClearInput() {
  std::lock_guard lock(InputLock);
  InputBuffer.clear();
}

qsizetype InputLength() {
  std::lock_guard lock(InputLock);
  return InputBuffer.size();
}

}  // namespace tarvik
