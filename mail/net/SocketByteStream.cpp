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
#include <unistd.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "mail/mime/IdException.h"

namespace {

using TClock = std::chrono::steady_clock;

// How long one poll may block before the pump runs again.
constexpr int PumpSliceMs = 50;

QString SystemError(const char* what, int err) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(strerror(err)));
}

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
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        BIO_set_retry_write(bio);
    return int(n);
}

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
struct TSslDeleter {
    void operator()(SSL* p) const { SSL_free(p); }
};

}  // namespace

struct TSocketByteStream::Data {
    int Fd = -1;
    TPump Pump;
    QByteArray Buffer;  // read but not yet handed out
    qsizetype BufferPos = 0;
    // Written since the last read: the answer takes a round trip, so a read would only find nothing.
    bool AwaitingPeer = false;
    std::unique_ptr<SSL_CTX, TSslCtxDeleter> Ctx;
    std::unique_ptr<SSL, TSslDeleter> Ssl;

    // Waits until the socket is ready for events or the deadline passes; runs the pump between
    // slices. Raises EIdReadTimeout at the deadline.
    void Wait(short events, TClock::time_point deadline) {
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now()).count();
            if (left <= 0)
                throw EIdReadTimeout(QStringLiteral("Read timed out."));
            const int slice = Pump ? int(std::min<long long>(left, PumpSliceMs)) : int(left);
            pollfd p{Fd, events, 0};
            const int r = ::poll(&p, 1, slice);
            if (r > 0)
                return;
            if (r < 0 && errno != EINTR)
                throw EIdSocketError(SystemError("poll", errno));
            if (Pump)
                Pump();
        }
    }

    static TClock::time_point Deadline(int timeoutMs) {
        return TClock::now() + std::chrono::milliseconds(timeoutMs);
    }

    // Waits as OpenSSL asks after a WANT_READ or WANT_WRITE; raises on any other outcome.
    void WaitSsl(int ret, TClock::time_point deadline, const char* what) {
        const int err = SSL_get_error(Ssl.get(), ret);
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

    // Appends what the socket holds to the buffer, waiting for at least one byte.
    void Fill(TClock::time_point deadline) {
        char chunk[16384];
        if (AwaitingPeer && !(Ssl && SSL_pending(Ssl.get()) > 0))
            Wait(POLLIN, deadline);
        AwaitingPeer = false;
        for (;;) {
            if (Ssl) {
                ERR_clear_error();
                const int n = SSL_read(Ssl.get(), chunk, sizeof chunk);
                if (n > 0)
                    return (void)Buffer.append(chunk, n);
                WaitSsl(n, deadline, "SSL_read");
                continue;
            }
            const ssize_t n = ::recv(Fd, chunk, sizeof chunk, 0);
            if (n > 0)
                return (void)Buffer.append(chunk, n);
            if (n == 0)
                throw EIdSocketError(QStringLiteral("Connection closed gracefully."));
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                Wait(POLLIN, deadline);
            else
                throw EIdSocketError(SystemError("recv", errno));
        }
    }

    void Compact() {
        if (BufferPos > 0 && BufferPos * 2 >= Buffer.size()) {
            Buffer.remove(0, BufferPos);
            BufferPos = 0;
        }
    }

    bool TryConnect(const addrinfo* ai, TClock::time_point deadline) {
        Fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (Fd < 0)
            return false;
        const int one = 1;
        ::setsockopt(Fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (::connect(Fd, ai->ai_addr, ai->ai_addrlen) == 0)
            return true;
        if (errno != EINPROGRESS)
            return CloseFd(), false;
        Wait(POLLOUT, deadline);
        int err = 0;
        socklen_t len = sizeof err;
        ::getsockopt(Fd, SOL_SOCKET, SO_ERROR, &err, &len);
        if (err == 0)
            return true;
        errno = err;
        return CloseFd(), false;
    }

    void CloseFd() {
        if (Fd >= 0)
            ::close(Fd);
        Fd = -1;
    }

    void SetupTls(const QString& host) {
        Ctx.reset(SSL_CTX_new(TLS_client_method()));
        if (!Ctx)
            throw EIdTLSError(QStringLiteral("TLS setup failed: %1").arg(OpenSslErrors()));
        SSL_CTX_set_min_proto_version(Ctx.get(), TLS1_2_VERSION);
        SSL_CTX_set_verify(Ctx.get(), SSL_VERIFY_PEER, nullptr);
        // The system's roots; SSL_CERT_FILE and SSL_CERT_DIR take their place when set.
        if (SSL_CTX_set_default_verify_paths(Ctx.get()) != 1)
            throw EIdTLSError(QStringLiteral("TLS trust store: %1").arg(OpenSslErrors()));
        Ssl.reset(SSL_new(Ctx.get()));
        BIO* const bio = Ssl && NoSignalSocketMethod() ? BIO_new(NoSignalSocketMethod()) : nullptr;
        if (!bio)
            throw EIdTLSError(QStringLiteral("TLS setup failed: %1").arg(OpenSslErrors()));
        BIO_set_fd(bio, Fd, BIO_NOCLOSE);
        SSL_set_bio(Ssl.get(), bio, bio);  // the SSL object owns it from here
        const QByteArray name = host.toUtf8();
        X509_VERIFY_PARAM* param = SSL_get0_param(Ssl.get());
        if (!IsAddressLiteral(name)) {
            SSL_set_tlsext_host_name(Ssl.get(), name.constData());
            X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
            X509_VERIFY_PARAM_set1_host(param, name.constData(), name.size());
        } else {
            X509_VERIFY_PARAM_set1_ip_asc(param, name.constData());
        }
    }
};

TSocketByteStream::TSocketByteStream() : d(std::make_unique<Data>()) {}
TSocketByteStream::~TSocketByteStream() {
    Close();
}

void TSocketByteStream::SetPump(TPump pump) {
    d->Pump = std::move(pump);
}

void TSocketByteStream::Connect(const QString& host, quint16 port, int timeoutMs) {
    Close();
    const auto deadline = Data::Deadline(timeoutMs);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const QByteArray name = host.toUtf8();
    const QByteArray service = QByteArray::number(port);
    if (const int r = ::getaddrinfo(name.constData(), service.constData(), &hints, &list); r != 0)
        throw EIdSocketError(
            QStringLiteral("Host %1 not found: %2").arg(host, QString::fromLocal8Bit(gai_strerror(r))));
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> guard(list, &freeaddrinfo);
    int lastError = ECONNREFUSED;
    for (const addrinfo* ai = list; ai; ai = ai->ai_next) {
        try {
            if (d->TryConnect(ai, deadline))
                return;
            lastError = errno;
        } catch (...) {
            d->CloseFd();
            throw;
        }
    }
    throw EIdSocketError(QStringLiteral("Cannot connect to %1:%2: %3")
                             .arg(host)
                             .arg(port)
                             .arg(QString::fromLocal8Bit(strerror(lastError))));
}

QByteArray TSocketByteStream::ReadLine(int timeoutMs) {
    if (d->Fd < 0)
        throw EIdSocketError(QStringLiteral("Not connected."));
    const auto deadline = Data::Deadline(timeoutMs);
    qsizetype searchFrom = d->BufferPos;
    for (;;) {
        const qsizetype lf = d->Buffer.indexOf('\n', searchFrom);
        if (lf >= 0) {
            QByteArray line = d->Buffer.mid(d->BufferPos, lf + 1 - d->BufferPos);
            d->BufferPos = lf + 1;
            d->Compact();
            return line;
        }
        if (d->Buffer.size() - d->BufferPos > MaxLineLength)
            throw EIdSocketError(QStringLiteral("Reply line too long."));
        searchFrom = d->Buffer.size();
        d->Fill(deadline);
    }
}

void TSocketByteStream::Write(QByteArrayView data, int timeoutMs) {
    if (d->Fd < 0)
        throw EIdSocketError(QStringLiteral("Not connected."));
    d->AwaitingPeer = true;
    const auto deadline = Data::Deadline(timeoutMs);
    qsizetype done = 0;
    while (done < data.size()) {
        const qsizetype left = data.size() - done;
        if (d->Ssl) {
            ERR_clear_error();
            const int n =
                SSL_write(d->Ssl.get(), data.data() + done, int(std::min<qsizetype>(left, 1 << 20)));
            if (n > 0)
                done += n;
            else
                d->WaitSsl(n, deadline, "SSL_write");
            continue;
        }
        const ssize_t n = ::send(d->Fd, data.data() + done, size_t(left), MSG_NOSIGNAL);
        if (n > 0)
            done += n;
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            d->Wait(POLLOUT, deadline);
        else
            throw EIdSocketError(SystemError("send", errno));
    }
}

void TSocketByteStream::StartTls(const QString& host, int timeoutMs) {
    if (d->Fd < 0)
        throw EIdSocketError(QStringLiteral("Not connected."));
    // Whatever came before the handshake is not protected by it (RFC 3207 section 6).
    d->Buffer.clear();
    d->BufferPos = 0;
    const auto deadline = Data::Deadline(timeoutMs);
    ERR_clear_error();
    d->SetupTls(host);
    for (;;) {
        ERR_clear_error();
        const int r = SSL_connect(d->Ssl.get());
        if (r == 1)
            break;
        const long verify = SSL_get_verify_result(d->Ssl.get());
        if (verify != X509_V_OK) {
            const QString reason = QString::fromLatin1(X509_verify_cert_error_string(verify));
            d->Ssl.reset();
            throw EIdTLSError(QStringLiteral("TLS certificate of %1 not accepted: %2").arg(host, reason));
        }
        try {
            d->WaitSsl(r, deadline, "TLS handshake");
        } catch (const EIdTLSError&) {
            d->Ssl.reset();
            throw;
        } catch (const EIdSocketError& e) {
            d->Ssl.reset();
            throw EIdTLSError(QStringLiteral("TLS handshake failed: %1").arg(e.Message()));
        }
    }
}

bool TSocketByteStream::IsTls() const {
    return bool(d->Ssl);
}

void TSocketByteStream::Close() {
    if (d->Ssl)
        SSL_shutdown(d->Ssl.get());  // one close_notify, no wait for the peer's
    d->Ssl.reset();
    d->Ctx.reset();
    d->CloseFd();
    d->Buffer.clear();
    d->BufferPos = 0;
    d->AwaitingPeer = false;
}

bool TSocketByteStream::IsOpen() const {
    return d->Fd >= 0;
}
