#include "shell/peer_receive_queue.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>

namespace tarvik {

namespace {

// One end of a connection: family, address (4 or 16 bytes, in network order) and port.
struct Endpoint {
  int family = AF_UNSPEC;
  unsigned char address[16] = {};
  uint16_t port = 0;  // network order
};

// An IPv4 address mapped into IPv6 (a dual-stack listener's view of an IPv4 peer) is the IPv4 address.
std::optional<Endpoint> ToEndpoint(const sockaddr_storage& stored) {
  Endpoint end;
  if (stored.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(stored);
    end.family = AF_INET;
    std::memcpy(end.address, &v4.sin_addr, 4);
    end.port = v4.sin_port;
    return end;
  }
  if (stored.ss_family != AF_INET6) return std::nullopt;
  const auto& v6 = reinterpret_cast<const sockaddr_in6&>(stored);
  end.port = v6.sin6_port;
  if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
    end.family = AF_INET;
    std::memcpy(end.address, v6.sin6_addr.s6_addr + 12, 4);
  } else {
    end.family = AF_INET6;
    std::memcpy(end.address, v6.sin6_addr.s6_addr, 16);
  }
  return end;
}

std::optional<Endpoint> EndOf(int descriptor, bool peer) {
  sockaddr_storage stored{};
  socklen_t size = sizeof stored;
  auto* address = reinterpret_cast<sockaddr*>(&stored);
  if ((peer ? getpeername(descriptor, address, &size) : getsockname(descriptor, address, &size)) != 0)
    return std::nullopt;
  return ToEndpoint(stored);
}

// Asks the socket diagnostics for the one established TCP socket whose own end is `own` and whose other
// end is `other`: its receive queue.
std::optional<qint64> ReceiveQueueOf(const Endpoint& own, const Endpoint& other) {
  const int diag = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (diag < 0) return std::nullopt;
  const timeval wait{0, 200000};  // the answer comes at once; a system that gives none is not waited for
  setsockopt(diag, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  struct {
    nlmsghdr header;
    inet_diag_req_v2 request;
  } ask{};
  ask.header.nlmsg_len = sizeof ask;
  ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  ask.header.nlmsg_flags = NLM_F_REQUEST;
  ask.request.sdiag_family = uint8_t(own.family);
  ask.request.sdiag_protocol = IPPROTO_TCP;
  ask.request.idiag_states = 1u << TCP_ESTABLISHED;
  ask.request.id.idiag_sport = own.port;
  ask.request.id.idiag_dport = other.port;
  std::memcpy(ask.request.id.idiag_src, own.address, sizeof own.address);
  std::memcpy(ask.request.id.idiag_dst, other.address, sizeof other.address);
  ask.request.id.idiag_cookie[0] = ask.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  std::optional<qint64> queued;
  alignas(nlmsghdr) char answer[8192];
  if (sendto(diag, &ask, sizeof ask, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) == sizeof ask) {
    const ssize_t size = recv(diag, answer, sizeof answer, 0);
    const auto* header = reinterpret_cast<const nlmsghdr*>(answer);
    if (size > 0 && NLMSG_OK(header, size_t(size)) && header->nlmsg_type == SOCK_DIAG_BY_FAMILY &&
        header->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg)))
      queued = static_cast<const inet_diag_msg*>(NLMSG_DATA(header))->idiag_rqueue;
  }
  close(diag);
  return queued;
}

}  // namespace

std::optional<qint64> PeerUnreadBytes(qintptr descriptor) {
  if (descriptor < 0) return std::nullopt;
  const std::optional<Endpoint> own = EndOf(int(descriptor), false), peer = EndOf(int(descriptor), true);
  if (!own || !peer || own->family != peer->family) return std::nullopt;
  // The peer's socket: its own end is this socket's other end.
  return ReceiveQueueOf(*peer, *own);
}

}  // namespace tarvik
