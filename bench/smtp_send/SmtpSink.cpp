// A loopback SMTP sink that answers every command at once: STARTTLS (with a certificate) and
// AUTH PLAIN accepted, mails read to the final dot and dropped. Replies to pipelined commands go out
// together, as RFC 2920 (3.2) asks of a server: pending replies are sent whenever the input read so
// far is used up, so a client sending one command at a time gets each reply at once. Prints
// "PORT <n>" and serves until its standard input closes.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

SSL_CTX* Context = nullptr;

class TConnection {
public:
    explicit TConnection(int fd) : FFd(fd) {}
    ~TConnection() {
        if (FSsl)
            SSL_free(FSsl);
        ::close(FFd);
    }

    void Serve() {
        Send("220 sink ESMTP\r\n");
        std::string line;
        while (ReadLine(line)) {
            const std::string verb = Upper(line.substr(0, 4));
            if (verb == "EHLO")
                Send(Context && !FSsl ? "250-sink\r\n250-PIPELINING\r\n250 STARTTLS\r\n"
                                      : "250-sink\r\n250-PIPELINING\r\n250 AUTH PLAIN LOGIN\r\n");
            else if (verb == "STAR" && Context && !FSsl) {
                Send("220 go ahead\r\n");
                Flush();
                FBuffer.clear();
                FPos = 0;
                FSsl = SSL_new(Context);
                SSL_set_fd(FSsl, FFd);
                if (SSL_accept(FSsl) != 1)
                    return;
            } else if (verb == "AUTH")
                Send("235 ok\r\n");
            else if (verb == "DATA") {
                Send("354 go on\r\n");
                if (!SkipData())
                    return;
                Send("250 queued\r\n");
            } else if (verb == "QUIT") {
                Send("221 bye\r\n");
                Flush();
                return;
            } else
                Send("250 ok\r\n");
        }
    }

private:
    static std::string Upper(std::string s) {
        for (char& c : s)
            c = char(toupper(c));
        return s;
    }
    bool Fill() {
        if (!Flush())
            return false;
        char chunk[65536];
        const int n = FSsl ? SSL_read(FSsl, chunk, sizeof chunk) : int(::recv(FFd, chunk, sizeof chunk, 0));
        if (n <= 0)
            return false;
        FBuffer.append(chunk, size_t(n));
        return true;
    }
    bool ReadLine(std::string& line) {
        size_t lf;
        while ((lf = FBuffer.find('\n', FPos)) == std::string::npos) {
            Compact();
            if (!Fill())
                return false;
        }
        line.assign(FBuffer, FPos, lf + 1 - FPos);
        FPos = lf + 1;
        return true;
    }
    bool SkipData() {
        // the final dot is a line of its own: at the start of the data or after CR LF
        while (FBuffer.size() - FPos < 3)
            if (!Fill())
                return false;
        if (FBuffer.compare(FPos, 3, ".\r\n") == 0) {
            FPos += 3;
            return true;
        }
        for (;;) {
            const size_t end = FBuffer.find("\r\n.\r\n", FPos);
            if (end != std::string::npos) {
                FPos = end + 5;
                return true;
            }
            if (FBuffer.size() - FPos > 4)
                FPos = FBuffer.size() - 4;
            Compact();
            if (!Fill())
                return false;
        }
    }
    void Compact() {
        FBuffer.erase(0, FPos);
        FPos = 0;
    }
    void Send(const char* text) { FOut += text; }
    bool Flush() {
        for (size_t done = 0; done < FOut.size();) {
            const char* data = FOut.data() + done;
            const size_t left = FOut.size() - done;
            const long n =
                FSsl ? SSL_write(FSsl, data, int(left)) : long(::send(FFd, data, left, MSG_NOSIGNAL));
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        FOut.clear();
        return true;
    }

    int FFd;
    SSL* FSsl = nullptr;
    std::string FBuffer;
    size_t FPos = 0;
    std::string FOut;  // replies not yet sent
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3) {
        Context = SSL_CTX_new(TLS_server_method());
        if (SSL_CTX_use_certificate_chain_file(Context, argv[1]) != 1 ||
            SSL_CTX_use_PrivateKey_file(Context, argv[2], SSL_FILETYPE_PEM) != 1) {
            fprintf(stderr, "cannot load the certificate\n");
            return 1;
        }
    }
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener, 16) != 0)
        return 1;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    printf("PORT %d\n", ntohs(address.sin_port));
    fflush(stdout);
    for (;;) {
        pollfd fds[2] = {{listener, POLLIN, 0}, {0, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents)
            return 0;  // standard input closed (or sent something): stop
        const int fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0)
            continue;
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::thread([fd] { TConnection(fd).Serve(); }).detach();
    }
}
