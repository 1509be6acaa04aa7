#pragma once

#include <QtGlobal>

// A TCP port on 127.0.0.1 that no server answers on: Silent listens and accepts but never says
// a word; Refusing is bound but never listens, so a connection to it is refused. The port stays
// taken for the object's lifetime.
class TLoopbackPort {
public:
    enum TKind { Silent, Refusing };

    explicit TLoopbackPort(TKind kind);
    ~TLoopbackPort();
    TLoopbackPort(const TLoopbackPort&) = delete;
    TLoopbackPort& operator=(const TLoopbackPort&) = delete;

    // 0 when no port could be had.
    quint16 Port() const { return FPort; }
    // The socket, for a server of its own that accepts on a Silent port.
    int Fd() const { return FFd; }

private:
    int FFd = -1;
    quint16 FPort = 0;
};
