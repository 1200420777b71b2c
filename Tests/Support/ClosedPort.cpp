/*
 * Finds a loopback TCP port with no listener by letting the kernel choose a free one for a socket
 * that is bound but never put into listening.
 */
#include "Support/ClosedPort.h"

#include "Foundation/FileDescriptor.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <stdexcept>

namespace korvessa::testing {

int closedLoopbackPort() {
    const FileDescriptor socket(::socket(AF_INET, SOCK_STREAM, 0));
    // The zeroed address leaves port 0, which asks the kernel for any free port; getsockname then
    // reads back the one chosen.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("cannot find a free loopback port");
    }
    // The port comes back in network byte order, so ntohs converts it.
    return ntohs(address.sin_port);
}

}  // namespace korvessa::testing
