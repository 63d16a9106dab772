/*
 * Gives the calling thread its own network namespace, and optionally a veth-linked peer namespace,
 * set up by running the external ip tool. Enter keeps a descriptor of the starting namespace
 * before it unshares. AddPeer creates the peer and returns the thread to its own namespace. InPeer
 * and OpenPeerUdpSocket step into the peer only briefly, each switch being a setns on a held
 * descriptor. The destructor sets the thread back to where it started.
 */
#include "tests/support/NetNamespace.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

constexpr const char* OwnVeth = "kxveth0";
constexpr const char* PeerVeth = "kxveth1";

// The thread's own entry rather than the process's, since unshare and setns here move only the
// calling thread.
int OpenCurrentNetNs() { return ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC); }

// Empty when none of these fixed paths holds an executable ip; PATH is not searched.
std::string IpTool() {
  for (const char* path : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"}) {
    if (::access(path, X_OK) == 0) return path;
  }
  return {};
}

void CloseIfOpen(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

bool RunIpCommand(const std::vector<std::string>& args) {
  const std::string tool = IpTool();
  if (tool.empty()) return false;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(tool.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool WaitReadable(int fd, int timeoutMs) {
  pollfd probe{fd, POLLIN, 0};
  int rc;
  do {
    rc = ::poll(&probe, 1, timeoutMs);
  } while (rc < 0 && errno == EINTR);
  return rc > 0 && (probe.revents & POLLIN) != 0;
}

std::unique_ptr<TNetNamespace> TNetNamespace::Enter(std::string& whyNot) {
  if (IpTool().empty()) {
    whyNot = "the ip tool (iproute2) is not installed";
    return nullptr;
  }
  std::unique_ptr<TNetNamespace> ns(new TNetNamespace);
  // Taken before unshare, since afterwards this thread can reach only the new namespace; the
  // destructor returns through this descriptor.
  ns->originalNs_ = OpenCurrentNetNs();
  if (ns->originalNs_ < 0) {
    whyNot = std::string("cannot open our own network namespace: ") + std::strerror(errno);
    return nullptr;
  }
  if (::unshare(CLONE_NEWNET) != 0) {
    whyNot = std::string("cannot make a network namespace (needs root or CAP_SYS_ADMIN): ") + std::strerror(errno);
    return nullptr;
  }
  ns->ownNs_ = OpenCurrentNetNs();
  if (ns->ownNs_ < 0 || !RunIpCommand({"link", "set", "lo", "up"}) ||
      !RunIpCommand({"route", "add", "default", "dev", "lo"})) {
    whyNot = "cannot bring up loopback in the private network namespace";
    return nullptr;  // the destructor takes us back
  }
  return ns;
}

TNetNamespace::~TNetNamespace() {
  // The thread goes back to the starting namespace before any descriptor is closed.
  if (originalNs_ >= 0) ::setns(originalNs_, CLONE_NEWNET);
  CloseIfOpen(peerNs_);
  CloseIfOpen(ownNs_);
  CloseIfOpen(originalNs_);
}

bool TNetNamespace::AddPeer(const std::string& ownAddress, const std::vector<std::string>& peerAddresses,
                            bool broadcastToPeer, std::string& whyNot) {
  // A second unshare moves the thread into another fresh namespace, which becomes the peer. The
  // setns below brings the thread back to our own, after which only peerNs_ keeps the peer alive.
  if (::unshare(CLONE_NEWNET) != 0) {
    whyNot = std::string("cannot make the peer's network namespace: ") + std::strerror(errno);
    return false;
  }
  peerNs_ = OpenCurrentNetNs();
  ::setns(ownNs_, CLONE_NEWNET);
  if (peerNs_ < 0) {
    whyNot = "cannot hold the peer's network namespace";
    return false;
  }
  // The ip child cannot inherit peerNs_, which was opened close-on-exec, so the peer is named by
  // this process's descriptor path, for example /proc/4321/fd/7, which the child opens.
  const std::string peerNsPath = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(peerNs_);
  if (!RunIpCommand({"link", "add", "name", OwnVeth, "type", "veth", "peer", "name", PeerVeth, "netns", peerNsPath})) {
    whyNot = "cannot create a veth pair (no veth support in this kernel?)";
    return false;
  }
  // Each step runs only if every earlier one succeeded; the first failure leaves ok false and
  // skips the rest, including the peer's setup below.
  bool ok = RunIpCommand({"addr", "add", ownAddress + "/24", "dev", OwnVeth}) &&
            RunIpCommand({"link", "set", OwnVeth, "up"});
  // Replace rather than add, because Enter already set a default route on loopback.
  if (ok && broadcastToPeer) ok = RunIpCommand({"route", "replace", "default", "dev", OwnVeth});
  InPeer([&] {
    ok = ok && RunIpCommand({"link", "set", "lo", "up"}) && RunIpCommand({"link", "set", PeerVeth, "up"});
    for (const std::string& address : peerAddresses) ok = ok && RunIpCommand({"addr", "add", address + "/24", "dev", PeerVeth});
  });
  if (!ok) whyNot = "cannot configure the veth pair";
  return ok;
}

void TNetNamespace::InPeer(const std::function<void()>& action) const {
  ::setns(peerNs_, CLONE_NEWNET);
  try {
    action();
  } catch (...) {
    ::setns(ownNs_, CLONE_NEWNET);
    throw;
  }
  ::setns(ownNs_, CLONE_NEWNET);
}

int TNetNamespace::OpenPeerUdpSocket(const std::string& address, std::uint16_t port) const {
  int fd = -1;
  InPeer([&] {
    fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    // SO_REUSEADDR on each socket lets several peers bind one port, and SO_BROADCAST lets this one
    // send to broadcast addresses.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    // An address that is not dotted IPv4, or a failed bind, closes the socket and yields -1.
    if (::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
      ::close(fd);
      fd = -1;
    }
  });
  return fd;
}
