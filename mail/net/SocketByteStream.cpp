/*
 * Moves bytes over one TCP socket, in clear at first and through OpenSSL on the same descriptor
 * after StartTls. The state sits in TData: reads append to its buffer and ReadLine cuts lines from
 * it, while Write goes straight to the socket or the SSL object. Connect, ReadLine, Write and
 * StartTls each turn their time-out into one deadline for the whole call. Waits on the socket give
 * the pump and the cancel check a turn, and a cancel seen there drops the connection before it
 * raises. Connect has to succeed before lines, writes or StartTls are possible.
 */
#include "mail/net/SocketByteStream.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "mail/mime/IdException.h"
#include "mail/net/HostLookup.h"

namespace {

using TClock = std::chrono::steady_clock;

// How long one poll may block before the pump runs again.
constexpr int PumpSliceMs = 50;

QString SystemError(const char* what, int err) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(strerror(err)));
}

// Empties the thread's OpenSSL error queue, oldest entry first. An empty result means OpenSSL
// queued nothing, which WaitSsl uses to tell a socket failure from a TLS one.
QString OpenSslErrors() {
    QString text;
    while (unsigned long e = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(e, buffer, sizeof buffer);
        if (!text.isEmpty())
            text += QStringLiteral("; ");
        text += QString::fromLatin1(buffer);
    }
    return text;
}

// Only the plain numeric forms count, so a host name gives false. The buffer has the 16 bytes of
// an IPv6 address, which also hold the 4 of IPv4.
bool IsAddressLiteral(const QByteArray& host) {
    unsigned char buffer[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.constData(), buffer) == 1 ||
           inet_pton(AF_INET6, host.constData(), buffer) == 1;
}

// OpenSSL's socket BIO writes with write(2), which raises SIGPIPE when the peer has gone and so
// ends the program; this one writes with send(MSG_NOSIGNAL) and is otherwise the socket BIO.
int NoSignalWrite(BIO* bio, const char* data, int size) {
    const ssize_t n = ::send(int(BIO_get_fd(bio, nullptr)), data, size_t(size), MSG_NOSIGNAL);
    BIO_clear_retry_flags(bio);
    // With the retry flag set SSL_get_error answers WANT_WRITE and WaitSsl polls; without it a
    // full send buffer would pass for a broken connection.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        BIO_set_retry_write(bio);
    return int(n);
}

// Built once, on first use, then shared by all connections and not freed. Null when BIO_meth_new
// failed, which SetupTls checks.
BIO_METHOD* NoSignalSocketMethod() {
    static BIO_METHOD* const method = [] {
        const BIO_METHOD* socket = BIO_s_socket();
        BIO_METHOD* m = BIO_meth_new(BIO_TYPE_SOCKET, "socket without SIGPIPE");
        if (m) {
            BIO_meth_set_write(m, NoSignalWrite);
            BIO_meth_set_read(m, BIO_meth_get_read(socket));
            BIO_meth_set_ctrl(m, BIO_meth_get_ctrl(socket));
            BIO_meth_set_create(m, BIO_meth_get_create(socket));
            BIO_meth_set_destroy(m, BIO_meth_get_destroy(socket));
        }
        return m;
    }();
    return method;
}

struct TSslCtxDeleter {
    void operator()(SSL_CTX* p) const { SSL_CTX_free(p); }
};
// Frees the BIO along with the SSL object; the descriptor stays open because the BIO was given
// BIO_NOCLOSE.
struct TSslDeleter {
    void operator()(SSL* p) const { SSL_free(p); }
};

}  // namespace

struct TSocketByteStream::TData {
    // -1 means no connection; the public methods test this before they touch the socket.
    int FFd = -1;
    // Keeps its value after a close, so IsLoopback also asks whether a socket is open.
    bool FLoopback = false;
    TPump FPump;
    TCancelled FLookupCancelled;
    TCancelled FCancelled;
    QByteArray FBuffer;  // read but not yet handed out
    // Bytes before this index were handed out already and wait for Compact to remove them.
    qsizetype FBufferPos = 0;
    // Written since the last read: the answer takes a round trip, so a read would only find nothing.
    bool FAwaitingPeer = false;
    // A plain connection's socket blocks in each read and write for at most FBlockMs (its SO_RCVTIMEO
    // and SO_SNDTIMEO), so that a reply costs one call; under TLS it does not block.
    int FBlockMs = 0;
    std::unique_ptr<SSL_CTX, TSslCtxDeleter> FCtx;
    // Being set is what selects the TLS path in Fill and Write, already during the handshake.
    std::unique_ptr<SSL, TSslDeleter> FSsl;

    // Waits until the socket is ready for events or the deadline passes; runs the pump between
    // slices. Raises EIdReadTimeout at the deadline.
    void Wait(short events, TClock::time_point deadline) {
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
            if (left <= 0)
                throw EIdReadTimeout(QStringLiteral("Read timed out."));
            // With a pump, 120 ms left are waited as 50, 50 and 20. Without one a single poll
            // takes all that is left, and the cancel check follows only when it ends.
            const int slice = FPump ? int(std::min<long long>(left, PumpSliceMs)) : int(left);
            pollfd p{FFd, events, 0};
            const int r = ::poll(&p, 1, slice);
            // An error or hang-up on the socket also ends the wait here; the caller's next call on
            // the socket reports it.
            if (r > 0)
                return;
            if (r < 0 && errno != EINTR)
                throw EIdSocketError(SystemError("poll", errno));
            Pump();
        }
    }

    // Runs the pump between two slices of a wait; a cancel meanwhile ends the wait there.
    void Pump() {
        if (FPump)
            FPump();
        // Asked after the pump, so that a cancel the pump itself brought about counts at once.
        // Drop frees the SSL object, so code that catches EIdCancelled finds the connection
        // already closed.
        if (FCancelled && FCancelled()) {
            Drop();
            throw EIdCancelled(QStringLiteral("Cancelled: the connection was dropped."));
        }
    }

    static TClock::time_point Deadline(int timeoutMs) {
        return TClock::now() + std::chrono::milliseconds(timeoutMs);
    }

    // Waits as OpenSSL asks after a WANT_READ or WANT_WRITE; raises on any other outcome.
    void WaitSsl(int ret, TClock::time_point deadline, const char* what) {
        // Depends on the thread's error queue as well as on ret, which is why callers clear the
        // queue before each SSL call.
        const int err = SSL_get_error(FSsl.get(), ret);
        // The direction is OpenSSL's choice, not the caller's: a write may have to wait for input,
        // and a read for room to send.
        if (err == SSL_ERROR_WANT_READ)
            return Wait(POLLIN, deadline);
        if (err == SSL_ERROR_WANT_WRITE)
            return Wait(POLLOUT, deadline);
        if (err == SSL_ERROR_ZERO_RETURN)
            throw EIdSocketError(QStringLiteral("Connection closed gracefully."));
        const QString detail = OpenSslErrors();
        if (err == SSL_ERROR_SYSCALL && detail.isEmpty())
            throw EIdSocketError(errno ? SystemError(what, errno) : QStringLiteral("Connection closed."));
        throw EIdTLSError(QStringLiteral("%1: %2").arg(QLatin1String(what), detail));
    }

    void SetBlocking(bool blocking) {
        const int flags = ::fcntl(FFd, F_GETFL);
        ::fcntl(FFd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
        // A new socket has no time-outs of its own; a 50 left from the one before would make Bound
        // skip setting them.
        FBlockMs = 0;
    }

    // Bounds the next blocking call on the plain socket to one pump slice and to the deadline; the
    // flags for the call, MSG_DONTWAIT once the deadline has passed (only what is there is taken).
    int Bound(TClock::time_point deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
        // A limit of zero would mean no time-out at all to setsockopt, so a spent deadline must
        // not get that far.
        if (left <= 0)
            return MSG_DONTWAIT;
        const int ms = int(std::min<long long>(left, PumpSliceMs));
        // While more than 50 ms are left the slice stays 50 and costs no system call; only the
        // last stretch, say 30 ms, sets new limits.
        if (ms != FBlockMs) {
            const timeval limit{ms / 1000, (ms % 1000) * 1000};
            ::setsockopt(FFd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            ::setsockopt(FFd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
            FBlockMs = ms;
        }
        return 0;
    }

    // After a blocking call on the plain socket ended without data (errno EAGAIN or EINTR): raises
    // at the deadline, else runs the pump before the next slice.
    void SliceOver(int flags, TClock::time_point deadline) {
        if (flags == MSG_DONTWAIT || TClock::now() >= deadline)
            throw EIdReadTimeout(QStringLiteral("Read timed out."));
        Pump();
    }

    // EAGAIN stands both for a slice that ran out and for MSG_DONTWAIT finding nothing. Ask right
    // after the failed call, before anything else changes errno.
    static bool Retry() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

    // Appends what the socket holds to the buffer, waiting for at least one byte.
    void Fill(TClock::time_point deadline) {
        char chunk[16384];
        if (!FSsl) {
            for (;;) {
                const int flags = Bound(deadline);
                const ssize_t n = ::recv(FFd, chunk, sizeof chunk, flags);
                if (n > 0)
                    return (void)FBuffer.append(chunk, n);
                if (n == 0)
                    throw EIdSocketError(QStringLiteral("Connection closed gracefully."));
                if (!Retry())
                    throw EIdSocketError(SystemError("recv", errno));
                SliceOver(flags, deadline);
            }
        }
        // Bytes that OpenSSL has already decrypted do not make the socket readable, so polling
        // with some pending could wait for data that is already here.
        if (FAwaitingPeer && SSL_pending(FSsl.get()) == 0)
            Wait(POLLIN, deadline);
        FAwaitingPeer = false;
        for (;;) {
            ERR_clear_error();
            const int n = SSL_read(FSsl.get(), chunk, sizeof chunk);
            if (n > 0)
                return (void)FBuffer.append(chunk, n);
            // Returns only when the socket is ready, and the read is then tried again; every other
            // outcome raises.
            WaitSsl(n, deadline, "SSL_read");
        }
    }

    // Removes handed-out bytes only once they make up half the buffer, so a removal never moves
    // more than it frees. With 100 bytes, position 40 leaves it alone, while 60 moves the last 40
    // to the front.
    void Compact() {
        if (FBufferPos > 0 && FBufferPos * 2 >= FBuffer.size()) {
            FBuffer.remove(0, FBufferPos);
            FBufferPos = 0;
        }
    }

    // On true FFd holds a connected socket, still non-blocking; on false it is closed and errno
    // tells Connect why. A time-out or cancel raises instead.
    bool TryConnect(const addrinfo* ai, TClock::time_point deadline) {
        // Non-blocking, so that connect returns at once and Wait can keep the deadline and run the
        // pump.
        FFd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (FFd < 0)
            return false;
        const int one = 1;
        ::setsockopt(FFd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (::connect(FFd, ai->ai_addr, ai->ai_addrlen) == 0)
            return true;
        if (errno != EINPROGRESS)
            return CloseFd(), false;
        // The socket turns writable when the attempt ends, whether it worked or not; SO_ERROR
        // below tells which.
        Wait(POLLOUT, deadline);
        int err = 0;
        socklen_t len = sizeof err;
        ::getsockopt(FFd, SOL_SOCKET, SO_ERROR, &err, &len);
        if (err == 0)
            return true;
        errno = err;
        return CloseFd(), false;
    }

    void CloseFd() {
        if (FFd >= 0)
            ::close(FFd);
        // Keeps a second call from closing a number that may by then belong to another file.
        FFd = -1;
    }

    // The order matters: close_notify needs the SSL object and the open socket. With nothing open
    // it changes nothing, so it can be called repeatedly. The hooks stay set for the next
    // connection.
    void Drop() {
        if (FSsl)
            SSL_shutdown(FSsl.get());  // one close_notify, no wait for the peer's
        FSsl.reset();
        FCtx.reset();
        CloseFd();
        FBuffer.clear();
        FBufferPos = 0;
        FAwaitingPeer = false;
    }

    void SetupTls(const QString& host) {
        FCtx.reset(SSL_CTX_new(TLS_client_method()));
        if (!FCtx)
            throw EIdTLSError(QStringLiteral("TLS setup failed: %1").arg(OpenSslErrors()));
        SSL_CTX_set_min_proto_version(FCtx.get(), TLS1_2_VERSION);
        // Without a callback a certificate that fails the check ends the handshake; StartTls then
        // reads the reason from the verify result.
        SSL_CTX_set_verify(FCtx.get(), SSL_VERIFY_PEER, nullptr);
        // The system's roots; SSL_CERT_FILE and SSL_CERT_DIR take their place when set.
        if (SSL_CTX_set_default_verify_paths(FCtx.get()) != 1)
            throw EIdTLSError(QStringLiteral("TLS trust store: %1").arg(OpenSslErrors()));
        FSsl.reset(SSL_new(FCtx.get()));
        BIO* const bio = FSsl && NoSignalSocketMethod() ? BIO_new(NoSignalSocketMethod()) : nullptr;
        if (!bio)
            throw EIdTLSError(QStringLiteral("TLS setup failed: %1").arg(OpenSslErrors()));
        // The descriptor stays CloseFd's to close; otherwise it would be closed twice.
        BIO_set_fd(bio, FFd, BIO_NOCLOSE);
        SSL_set_bio(FSsl.get(), bio, bio);  // the SSL object owns it from here
        const QByteArray name = host.toUtf8();
        X509_VERIFY_PARAM* param = SSL_get0_param(FSsl.get());
        // Server name indication is for host names only; an address is instead matched against the
        // IP entries of the certificate.
        if (!IsAddressLiteral(name)) {
            SSL_set_tlsext_host_name(FSsl.get(), name.constData());
            // A wildcard must fill a whole label: *.example can match, mail*.example cannot.
            X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
            X509_VERIFY_PARAM_set1_host(param, name.constData(), name.size());
        } else {
            X509_VERIFY_PARAM_set1_ip_asc(param, name.constData());
        }
    }
};

TSocketByteStream::TSocketByteStream() : FData(std::make_unique<TData>()) {}
// TData does not close its descriptor when destroyed, so this has to happen first.
TSocketByteStream::~TSocketByteStream() {
    Close();
}

void TSocketByteStream::SetPump(TPump pump) {
    FData->FPump = std::move(pump);
}

// Used for the name look-up alone; the waits on the socket ask the one from SetCancel.
void TSocketByteStream::SetLookupCancel(TCancelled cancelled) {
    FData->FLookupCancelled = std::move(cancelled);
}

void TSocketByteStream::SetCancel(TCancelled cancelled) {
    FData->FCancelled = std::move(cancelled);
}

void TSocketByteStream::Connect(const QString& host, quint16 port, int timeoutMs) {
    Close();
    // Covers the look-up and all addresses together, so a slow first address leaves less time for
    // the next.
    const auto deadline = TData::Deadline(timeoutMs);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    const TAddrInfoList found =
        LookUpHost(host, port, hints, deadline, FData->FPump, FData->FLookupCancelled);
    const addrinfo* const list = found.get();
    // Reported when the look-up yields no address to try.
    int lastError = ECONNREFUSED;
    for (const addrinfo* ai = list; ai; ai = ai->ai_next) {
        try {
            if (FData->TryConnect(ai, deadline)) {
                FData->SetBlocking(true);
                FData->FLoopback = IsLoopbackAddress(*ai->ai_addr);
                return;
            }
            lastError = errno;
        } catch (...) {
            // Reached on a time-out, which leaves the socket open, or on a cancel, which has
            // closed it already. Either way no further address is tried.
            FData->CloseFd();
            throw;
        }
    }
    throw EIdSocketError(QStringLiteral("Cannot connect to %1:%2: %3")
                             .arg(host)
                             .arg(port)
                             .arg(QString::fromLocal8Bit(strerror(lastError))));
}

// The line comes back with its line end. Bytes after it stay in the buffer, so a later call may
// return without touching the socket.
QByteArray TSocketByteStream::ReadLine(int timeoutMs) {
    if (FData->FFd < 0)
        throw EIdSocketError(QStringLiteral("Not connected."));
    const auto deadline = TData::Deadline(timeoutMs);
    qsizetype searchFrom = FData->FBufferPos;
    for (;;) {
        const qsizetype lf = FData->FBuffer.indexOf('\n', searchFrom);
        if (lf >= 0) {
            QByteArray line = FData->FBuffer.mid(FData->FBufferPos, lf + 1 - FData->FBufferPos);
            FData->FBufferPos = lf + 1;
            FData->Compact();
            return line;
        }
        // Checked only while no line end has been found, before more is read, so the buffer may
        // pass the limit by up to one read.
        if (FData->FBuffer.size() - FData->FBufferPos > MaxLineLength)
            throw EIdSocketError(QStringLiteral("Reply line too long."));
        // What is buffered holds no line end, so the next search starts at the new bytes.
        searchFrom = FData->FBuffer.size();
        FData->Fill(deadline);
    }
}

// Returning means the system or OpenSSL took all the bytes, not that the peer has them. After a
// failure part of them may have gone out.
void TSocketByteStream::Write(QByteArrayView data, int timeoutMs) {
    if (FData->FFd < 0)
        throw EIdSocketError(QStringLiteral("Not connected."));
    FData->FAwaitingPeer = true;
    const auto deadline = TData::Deadline(timeoutMs);
    qsizetype done = 0;
    while (done < data.size()) {
        const qsizetype left = data.size() - done;
        if (FData->FSsl) {
            ERR_clear_error();
            // SSL_write takes an int, hence the cap of 1 MiB a call. After a wait the same pointer
            // and length are passed again, as OpenSSL requires of a retry.
            const int n =
                SSL_write(FData->FSsl.get(), data.data() + done, int(std::min<qsizetype>(left, 1 << 20)));
            if (n > 0)
                done += n;
            else
                FData->WaitSsl(n, deadline, "SSL_write");
            continue;
        }
        const int flags = FData->Bound(deadline);
        // When the peer has gone, MSG_NOSIGNAL turns the signal that would end the program into an
        // EPIPE error.
        const ssize_t n = ::send(FData->FFd, data.data() + done, size_t(left), MSG_NOSIGNAL | flags);
        if (n > 0) {
            done += n;
            // A blocking send that took only part ended at its slice.
            if (n < left)
                FData->Pump();
        } else if (n < 0 && TData::Retry())
            FData->SliceOver(flags, deadline);
        else
            throw EIdSocketError(SystemError("send", errno));
    }
}

void TSocketByteStream::StartTls(const QString& host, int timeoutMs) {
    if (FData->FFd < 0)
        throw EIdSocketError(QStringLiteral("Not connected."));
    // Whatever came before the handshake is not protected by it (RFC 3207 section 6).
    FData->FBuffer.clear();
    FData->FBufferPos = 0;
    const auto deadline = TData::Deadline(timeoutMs);
    // From here SSL calls return instead of blocking, and WaitSsl keeps the deadline and the pump
    // going.
    FData->SetBlocking(false);
    ERR_clear_error();
    FData->SetupTls(host);
    for (;;) {
        ERR_clear_error();
        const int r = SSL_connect(FData->FSsl.get());
        if (r == 1)
            break;
        // Looked at before the general error, so that the message can name the certificate
        // problem. It stays X509_V_OK while no check has failed, so unfinished steps pass on to
        // WaitSsl.
        const long verify = SSL_get_verify_result(FData->FSsl.get());
        if (verify != X509_V_OK) {
            const QString reason = QString::fromLatin1(X509_verify_cert_error_string(verify));
            FData->FSsl.reset();
            throw EIdTLSError(QStringLiteral("TLS certificate of %1 not accepted: %2").arg(host, reason));
        }
        try {
            FData->WaitSsl(r, deadline, "TLS handshake");
        } catch (const EIdTLSError&) {
            // IsTls must not answer true after a failed handshake. The socket itself stays open
            // until Close.
            FData->FSsl.reset();
            throw;
        } catch (const EIdCancelled&) {
            // The connection was dropped where the cancel was seen, and the error passes unchanged
            // rather than as a TLS failure.
            throw;
        } catch (const EIdSocketError& e) {
            FData->FSsl.reset();
            throw EIdTLSError(QStringLiteral("TLS handshake failed: %1").arg(e.Message()));
        }
    }
}

bool TSocketByteStream::IsTls() const {
    return bool(FData->FSsl);
}

bool TSocketByteStream::IsLoopback() const {
    return FData->FFd >= 0 && FData->FLoopback;
}

bool TSocketByteStream::IsLoopbackAddress(const sockaddr& address) {
    // The whole 127 block counts: in host order the top byte of 0x7F000001 is 127.
    if (address.sa_family == AF_INET)
        return (ntohl(reinterpret_cast<const sockaddr_in&>(address).sin_addr.s_addr) >> 24) == 127;
    if (address.sa_family != AF_INET6)
        return false;
    const in6_addr& a = reinterpret_cast<const sockaddr_in6&>(address).sin6_addr;
    // An IPv4 address mapped into IPv6 sits in the last four bytes, so byte 12 is its first
    // number.
    return IN6_IS_ADDR_LOOPBACK(&a) || (IN6_IS_ADDR_V4MAPPED(&a) && a.s6_addr[12] == 127);
}

void TSocketByteStream::Close() {
    FData->Drop();
}

// Tells only that a socket is held here; a close by the peer shows up at a later read or write.
bool TSocketByteStream::IsOpen() const {
    return FData->FFd >= 0;
}
