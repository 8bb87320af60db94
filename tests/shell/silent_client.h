#pragma once
// A connection to a relay that never reads, made with the system's own calls: its system takes the
// relayed feed for it as long as its receive queue has room, which at a race's pace lasts for hours.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QtGlobal>

#include "shell/relay_server.h"

namespace tarvik::test {

// A connection from address `from` (any address of the loopback network) to the relay on this
// machine's port `port`.
class SilentClient {
 public:
  SilentClient(const char* from, quint16 port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in local{}, relay{};
    local.sin_family = relay.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    inet_pton(AF_INET, "127.0.0.1", &relay.sin_addr);
    relay.sin_port = htons(port);
    connected_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                 ::connect(fd_, reinterpret_cast<sockaddr*>(&relay), sizeof relay) == 0;
  }
  ~SilentClient() { ::close(fd_); }
  SilentClient(const SilentClient&) = delete;
  SilentClient& operator=(const SilentClient&) = delete;
  // The connection stands: the relay has not closed it.
  bool Open() const {
    tcp_info info{};
    socklen_t size = sizeof info;
    return connected_ && getsockopt(fd_, IPPROTO_TCP, TCP_INFO, &info, &size) == 0 &&
           info.tcpi_state == TCP_ESTABLISHED;
  }
  // The relay's greeting waits in the receive queue (looked at, not read).
  bool Greeted() const {
    char banner[sizeof kRelayBanner];
    return Open() && ::recv(fd_, banner, sizeof banner, MSG_PEEK | MSG_DONTWAIT) == sizeof banner;
  }

 private:
  int fd_;
  bool connected_ = false;
};

}  // namespace tarvik::test
