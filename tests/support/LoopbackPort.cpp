/*
 * Reserves a free TCP port on the loopback address and keeps it for the object's lifetime by
 * holding the socket open.
 */
#include "support/LoopbackPort.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

TLoopbackPort::TLoopbackPort(TKind kind) : FFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in the address is still 0, so bind lets the system choose one and getsockname then
    // tells which. The first step that fails skips the rest and leaves FPort at 0.
    if (FFd >= 0 && ::bind(FFd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        (kind == Refusing || ::listen(FFd, 4) == 0) &&
        ::getsockname(FFd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        FPort = ntohs(address.sin_port);
}

TLoopbackPort::~TLoopbackPort() {
    if (FFd >= 0)
        ::close(FFd);
}
