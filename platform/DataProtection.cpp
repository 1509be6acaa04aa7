/*
 * Encrypts and decrypts byte arrays with AES-256-GCM under a key kept in a file in the user's data
 * folder. Protect reads the key, creates it when that fails and reads it again; Unprotect just
 * reads it. The key is not cached, so each call opens the file anew. Encrypt and Decrypt share one
 * blob layout: format byte, nonce, ciphertext, tag.
 */
#include "platform/DataProtection.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

constexpr int KeySize = 32;
constexpr int NonceSize = 12;
constexpr int TagSize = 16;
constexpr char FormatByte = '\x01';  // leads every blob, so a later format can be told apart

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// Closes a descriptor on scope exit.
class FileDescriptor {
public:
    // Takes ownership of fd. A negative one from a failed open is accepted, so callers test Get()
    // afterwards.
    explicit FileDescriptor(int fd) : FFd(fd) {}
    ~FileDescriptor() {
        if (FFd >= 0)
            ::close(FFd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

// The reason comes from errno, which later calls may overwrite, so this belongs directly after the
// failed one.
QString SystemError(const QString& what) {
    return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
}

// One write may take fewer bytes than asked: if 20 of 32 go out, the next round starts at offset
// 20 with 12 left. A call interrupted by a signal is repeated.
bool WriteAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Folders that do not exist yet are made for this user only.
bool MakeFolder(const QString& folder, QString& error) {
    // For /home/u/.local the loop tries /home, then /home/u, then the full path; EEXIST is the
    // normal answer for the leading ones. The folder must be absolute, because each part is
    // appended after a slash.
    const QStringList parts = QDir::cleanPath(folder).split(u'/', Qt::SkipEmptyParts);
    QString path;
    for (const QString& part : parts) {
        path += u'/' + part;
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST) {
            error = SystemError(path);
            return false;
        }
    }
    return true;
}

bool ReadKey(QByteArray& key) {
    // O_NOFOLLOW refuses a symbolic link in place of the key file, and O_CLOEXEC keeps the
    // descriptor out of programs started later.
    const FileDescriptor fd(::open(QFile::encodeName(TDataProtection::KeyFileName()).constData(),
                                   O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    // A file that is not regular or not exactly 32 bytes long counts as no key.
    if (fd.Get() < 0 || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != KeySize)
        return false;
    key.resize(KeySize);
    return ::read(fd.Get(), key.data(), KeySize) == KeySize;
}

// The key is written whole into a private temporary file and linked under its name, so two
// processes that start together never see half a key and the first one wins.
bool CreateKey(QString& error) {
    if (!MakeFolder(TDataProtection::KeyFolder(), error))
        return false;
    QByteArray key(KeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), KeySize) != 1) {
        error = QStringLiteral("no random bytes for the key");
        return false;
    }
    QByteArray temporary = QFile::encodeName(TDataProtection::KeyFileName()) + ".XXXXXX";
    // mkostemp writes the chosen name into temporary, which link and unlink then use. The file
    // lies in the key's own folder because a hard link cannot cross file systems.
    const FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));  // mode 0600
    if (fd.Get() < 0) {
        error = SystemError(TDataProtection::KeyFolder());
        return false;
    }
    // The bytes are flushed to disk before the link gives them the final name, so a crash does not
    // leave that name on an unwritten key.
    const bool written = WriteAll(fd.Get(), key) && ::fsync(fd.Get()) == 0;
    // EEXIST counts as success: another process has put its key there first, this one is
    // discarded, and Protect goes on to read the other.
    const bool linked =
        written && (::link(temporary.constData(), QFile::encodeName(TDataProtection::KeyFileName())) == 0 ||
                    errno == EEXIST);
    if (!linked)
        error = SystemError(TDataProtection::KeyFileName());
    ::unlink(temporary.constData());
    return linked;
}

const unsigned char* Bytes(const QByteArray& bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}
unsigned char* Bytes(QByteArray& bytes) {
    return reinterpret_cast<unsigned char*>(bytes.data());
}

bool Encrypt(const QByteArray& key, const QByteArray& plain, QByteArray& blob) {
    // GCM must not see a nonce twice under the same key, so each call draws a new one. Equal plain
    // texts therefore give different blobs.
    QByteArray nonce(NonceSize, '\0');
    if (RAND_bytes(Bytes(nonce), NonceSize) != 1)
        return false;
    const CipherContext context(EVP_CIPHER_CTX_new());
    QByteArray cipher(plain.size(), '\0');
    QByteArray tag(TagSize, '\0');
    int length = 0;
    int finalLength = 0;
    const QByteArray header(1, FormatByte);
    // The update without an output buffer feeds the format byte in as associated data, covered by
    // the tag but not encrypted. The next update overwrites length with the ciphertext size, the
    // offset for the final call. GCM does not pad, so cipher is as long as plain.
    if (!context ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, Bytes(key), Bytes(nonce)) != 1 ||
        EVP_EncryptUpdate(context.get(), nullptr, &length, Bytes(header), 1) != 1 ||
        EVP_EncryptUpdate(context.get(), Bytes(cipher), &length, Bytes(plain),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), Bytes(cipher) + length, &finalLength) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, TagSize, tag.data()) != 1)
        return false;
    // Ten plain bytes give 1 + 12 + 10 + 16 = 39.
    blob = header + nonce + cipher + tag;
    return true;
}

bool Decrypt(const QByteArray& key, const QByteArray& blob, QByteArray& plain) {
    // An empty plain text still gives 29 bytes, so a shorter blob cannot be valid and the slices
    // below stay in range.
    if (blob.size() < 1 + NonceSize + TagSize || blob[0] != FormatByte)
        return false;
    const QByteArray header = blob.left(1);
    const QByteArray nonce = blob.mid(1, NonceSize);
    const QByteArray cipher = blob.mid(1 + NonceSize, blob.size() - 1 - NonceSize - TagSize);
    QByteArray tag = blob.right(TagSize);
    const CipherContext context(EVP_CIPHER_CTX_new());
    QByteArray result(cipher.size(), '\0');
    int length = 0;
    int finalLength = 0;
    if (!context ||
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, Bytes(key), Bytes(nonce)) != 1 ||
        EVP_DecryptUpdate(context.get(), nullptr, &length, Bytes(header), 1) != 1 ||
        EVP_DecryptUpdate(context.get(), Bytes(result), &length, Bytes(cipher),
                          static_cast<int>(cipher.size())) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, TagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), Bytes(result) + length, &finalLength) != 1)
        return false;
    // The final call compares the tag and fails on a mismatch, so plain is assigned after it and
    // stays untouched for a changed blob.
    plain = result;
    return true;
}

}  // namespace

QString TDataProtection::KeyFolder() {
    // A relative XDG_DATA_HOME is ignored like an unset one; otherwise the key's place would
    // depend on the working directory.
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Brelvane/Pelmora");
}

QString TDataProtection::KeyFileName() {
    return KeyFolder() + QStringLiteral("/DataProtection.key");
}

bool TDataProtection::Protect(const QByteArray& plain, QByteArray& blob, QString& error) {
    QByteArray key;
    if (!ReadKey(key) && (!CreateKey(error) || !ReadKey(key))) {
        // CreateKey does not replace an unusable file under the key's name: it meets EEXIST,
        // reports success without a message, and the second ReadKey fails. This text covers that
        // case.
        if (error.isEmpty())
            error = QStringLiteral("the key file %1 cannot be read").arg(KeyFileName());
        return false;
    }
    if (!Encrypt(key, plain, blob)) {
        error = QStringLiteral("encryption failed");
        return false;
    }
    return true;
}

// No key is created here, since a new one could not open an existing blob.
bool TDataProtection::Unprotect(const QByteArray& blob, QByteArray& plain) {
    QByteArray key;
    return ReadKey(key) && Decrypt(key, blob, plain);
}
