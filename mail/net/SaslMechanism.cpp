/*
 * Computes the client's answers for eight SASL mechanisms, from plain credentials to keyed hashes
 * and one-time passwords. CreateRegistered builds them; a mechanism either offers an initial
 * response or leaves the first word to the server, and Respond then answers challenges until it
 * has nothing more to give. Progress is held in the object, as a step counter or a done flag, so
 * an object serves a single exchange.
 */
#include "mail/net/SaslMechanism.h"

#include <QByteArrayList>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace {

class TUserPasswordMechanism : public TSaslMechanism {
public:
    TUserPasswordMechanism(const QString& userId, const QString& password)
        : FUser(userId.toUtf8()), FPassword(password.toUtf8()) {}
    // An empty password still counts as ready; only the user name is required.
    bool IsReady() const override { return !FUser.isEmpty(); }

protected:
    QByteArray FUser;
    QByteArray FPassword;
};

// RFC 4616; the user is also the authorization identity.
class TSaslPlain : public TUserPasswordMechanism {
public:
    using TUserPasswordMechanism::TUserPasswordMechanism;
    QByteArray Name() const override { return "PLAIN"; }
    bool SendsPassword() const override { return true; }
    // Authorization identity, user and password parted by NUL bytes: "bob" with "pw" gives 3 + 1 +
    // 3 + 1 + 2 = 10 bytes.
    std::optional<QByteArray> InitialResponse() override { return FUser + '\0' + FUser + '\0' + FPassword; }
    std::optional<QByteArray> Respond(const QByteArray&) override { return std::nullopt; }
};

// The user name answers the first challenge, the password the second, whatever they say.
class TSaslLogin : public TUserPasswordMechanism {
public:
    using TUserPasswordMechanism::TUserPasswordMechanism;
    QByteArray Name() const override { return "LOGIN"; }
    bool SendsPassword() const override { return true; }
    std::optional<QByteArray> Respond(const QByteArray&) override {
        // The step advances with each call, so a third challenge gets no answer and the exchange
        // is cancelled.
        switch (FStep++) {
            case 0:
                return FUser;
            case 1:
                return FPassword;
            default:
                return std::nullopt;
        }
    }

private:
    int FStep = 0;
};

// RFC 2195, and its SHA-1 twin.
class TSaslCram : public TUserPasswordMechanism {
public:
    TSaslCram(const QString& userId, const QString& password, QCryptographicHash::Algorithm algorithm,
              QByteArray name)
        : TUserPasswordMechanism(userId, password), FAlgorithm(algorithm), FName(std::move(name)) {}
    QByteArray Name() const override { return FName; }
    std::optional<QByteArray> Respond(const QByteArray& challenge) override {
        if (FDone)
            return std::nullopt;
        FDone = true;
        // The challenge is the message and the password the key; swapping them gives a wrong
        // digest. The hex is lower case, 32 digits for MD5 and 40 for SHA-1.
        return FUser + ' ' + QMessageAuthenticationCode::hash(challenge, FPassword, FAlgorithm).toHex();
    }

private:
    QCryptographicHash::Algorithm FAlgorithm;
    QByteArray FName;
    bool FDone = false;
};

// The one-time password of RFC 2289: the seed (in lower case) and the pass phrase hashed and
// folded to 64 bits, then hashed and folded count times more.
QByteArray OneTimePassword(QCryptographicHash::Algorithm algorithm, const QByteArray& seed,
                           const QByteArray& passPhrase, int count) {
    // Brings a digest down to 8 bytes. MD4 and MD5 give 16 bytes, whose halves are XORed; SHA-1
    // gives 20 and needs the byte order handled below.
    const auto fold = [algorithm](const QByteArray& digest) {
        QByteArray out(8, '\0');
        if (algorithm != QCryptographicHash::Sha1) {
            for (int i = 0; i < 8; ++i)
                out[i] = char(digest[i] ^ digest[i + 8]);
            return out;
        }
        // SHA-1: the five big-endian words folded to two, each written least significant byte first.
        for (int i = 0; i < 4; ++i) {
            // For i = 0, bytes 0, 8 and 16 go to out[3], and bytes 4 and 12 to out[7]: the index
            // counts down within each word to reverse it.
            out[3 - i] = char(digest[i] ^ digest[i + 8] ^ digest[i + 16]);
            out[7 - i] = char(digest[i + 4] ^ digest[i + 12]);
        }
        return out;
    };
    QByteArray key = fold(QCryptographicHash::hash(seed.toLower() + passPhrase, algorithm));
    // A count of 0 leaves the first folded hash as the password; a count of 2 makes three hashes
    // in all.
    for (int i = 0; i < count; ++i)
        key = fold(QCryptographicHash::hash(key, algorithm));
    return key;
}

// A sequence number beyond this is no real one and would only keep the client hashing.
constexpr int MaxOtpCount = 10000;

// Gives no value for text that is empty or not a number, for a negative count and for one above
// MaxOtpCount, so callers need a single test.
std::optional<int> OtpCount(const QByteArray& text) {
    bool ok = false;
    const int count = text.toInt(&ok);
    return ok && count >= 0 && count <= MaxOtpCount ? std::optional<int>(count) : std::nullopt;
}

// RFC 2444: challenge "otp-<algorithm> <sequence> <seed> ...", answered "hex:" and the password.
class TSaslOtp : public TUserPasswordMechanism {
public:
    using TUserPasswordMechanism::TUserPasswordMechanism;
    QByteArray Name() const override { return "OTP"; }
    // The leading NUL follows an empty authorization identity, so the server takes it from the
    // user name.
    std::optional<QByteArray> InitialResponse() override { return '\0' + FUser; }
    std::optional<QByteArray> Respond(const QByteArray& challenge) override {
        const QByteArrayList words = challenge.simplified().split(' ');
        static const std::pair<const char*, QCryptographicHash::Algorithm> algorithms[] = {
            {"otp-md4", QCryptographicHash::Md4},
            {"otp-md5", QCryptographicHash::Md5},
            {"otp-sha1", QCryptographicHash::Sha1}};
        // value() yields an empty text when the word is absent, so this is valid before the size
        // is tested; words[0] and words[2] are read only after that test.
        const auto count = OtpCount(words.value(1));
        if (FDone || words.size() < 3 || !count)
            return std::nullopt;
        for (const auto& [name, algorithm] : algorithms)
            if (words[0].compare(name, Qt::CaseInsensitive) == 0) {
                // Set only once the algorithm is known. "otp-md5 499 ke1234 ext" hashes with seed
                // "ke1234" and 499 further rounds; words after the seed are ignored.
                FDone = true;
                return "hex:" + OneTimePassword(algorithm, words[2], FPassword, *count).toHex();
            }
        return std::nullopt;
    }

private:
    bool FDone = false;
};

// S/Key (RFC 2222 7.3): challenge "<sequence> <seed>", answered with the 64-bit MD4 password.
class TSaslSKey : public TUserPasswordMechanism {
public:
    using TUserPasswordMechanism::TUserPasswordMechanism;
    QByteArray Name() const override { return "SKEY"; }
    std::optional<QByteArray> InitialResponse() override { return FUser; }
    std::optional<QByteArray> Respond(const QByteArray& challenge) override {
        const QByteArrayList words = challenge.simplified().split(' ');
        const auto count = OtpCount(words.value(0));
        if (FDone || words.size() < 2 || !count)
            return std::nullopt;
        FDone = true;
        // The raw 8 bytes are the answer here, unlike OTP with its "hex:" prefix and 16 digits.
        return OneTimePassword(QCryptographicHash::Md4, words[1], FPassword, *count);
    }

private:
    bool FDone = false;
};

// Mechanisms that send no credential: an empty trace (ANONYMOUS) or identity (EXTERNAL).
class TSaslEmpty : public TSaslMechanism {
public:
    explicit TSaslEmpty(QByteArray name) : FName(std::move(name)) {}
    QByteArray Name() const override { return FName; }
    bool IsReady() const override { return true; }
    // An empty response is still a response: std::nullopt here would instead make the server ask
    // first, and Respond would then cancel.
    std::optional<QByteArray> InitialResponse() override { return QByteArray(); }
    std::optional<QByteArray> Respond(const QByteArray&) override { return std::nullopt; }

private:
    QByteArray FName;
};

}  // namespace

// The order matters to the client: going from the last back, it meets PLAIN first, then LOGIN, and
// CRAM-SHA1 at the end. Each call makes new objects, so no step or done flag carries over from an
// earlier exchange.
std::vector<std::unique_ptr<TSaslMechanism>> TSaslMechanism::CreateRegistered(const QString& userId,
                                                                              const QString& password) {
    std::vector<std::unique_ptr<TSaslMechanism>> list;
    list.push_back(std::make_unique<TSaslCram>(userId, password, QCryptographicHash::Sha1, "CRAM-SHA1"));
    list.push_back(std::make_unique<TSaslCram>(userId, password, QCryptographicHash::Md5, "CRAM-MD5"));
    list.push_back(std::make_unique<TSaslSKey>(userId, password));
    list.push_back(std::make_unique<TSaslOtp>(userId, password));
    list.push_back(std::make_unique<TSaslEmpty>("ANONYMOUS"));
    list.push_back(std::make_unique<TSaslEmpty>("EXTERNAL"));
    list.push_back(std::make_unique<TSaslLogin>(userId, password));
    list.push_back(std::make_unique<TSaslPlain>(userId, password));
    return list;
}
