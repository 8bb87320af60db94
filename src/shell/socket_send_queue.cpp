/*
 * Asks Linux through SIOCOUTQ; a negative descriptor and a failed call both give 0.
 */
#include "shell/socket_send_queue.h"

#include <linux/sockios.h>
#include <sys/ioctl.h>

namespace tarvik {

qint64 SocketSendQueueBytes(qintptr descriptor) {
  int bytes = 0;
  if (descriptor < 0 || ioctl(int(descriptor), SIOCOUTQ, &bytes) != 0) return 0;
  return bytes;
}

}  // namespace tarvik
