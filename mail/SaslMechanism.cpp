/*
 * Provides the client side of several SASL mechanisms and builds a list of them from one user name
 * and password. InitialResponse gives the data that can go out with the mechanism name, and
 * Respond turns a server challenge into the next answer, or nullopt once there is none left. LOGIN
 * and the CRAM pair remember how far the exchange has come, so an object serves one log-in and a
 * new attempt needs a new list.
 */
#include "mail/SaslMechanism.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace {

class TUserPasswordMechanism : public TSaslMechanism {
public:
    TUserPasswordMechanism(const QString& userId, const QString& password)
        : FUser(userId.toUtf8()), FPassword(password.toUtf8()) {}
    // An empty password still counts as ready; a missing user name does not.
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
    // User "bob" with password "pw" gives bob, NUL, bob, NUL, pw: 10 bytes, not yet encoded for
    // the wire.
    std::optional<QByteArray> InitialResponse() override { return FUser + '\0' + FUser + '\0' + FPassword; }
    std::optional<QByteArray> Respond(const QByteArray&) override { return std::nullopt; }
};

// The user name answers the first challenge, the password the second, whatever they say.
class TSaslLogin : public TUserPasswordMechanism {
public:
    using TUserPasswordMechanism::TUserPasswordMechanism;
    QByteArray Name() const override { return "LOGIN"; }
    std::optional<QByteArray> Respond(const QByteArray&) override {
        // The step advances on each call, so a third challenge gets nullopt instead of the
        // password again.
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
        // The password is the HMAC key and the challenge the message. The digest follows the user
        // name and a blank as lower-case hex: 32 digits for MD5, 40 for SHA-1.
        return FUser + ' ' + QMessageAuthenticationCode::hash(challenge, FPassword, FAlgorithm).toHex();
    }

private:
    QCryptographicHash::Algorithm FAlgorithm;
    QByteArray FName;
    bool FDone = false;
};

// Mechanisms that send no credential: an empty trace (ANONYMOUS) or identity (EXTERNAL).
class TSaslEmpty : public TSaslMechanism {
public:
    explicit TSaslEmpty(QByteArray name) : FName(std::move(name)) {}
    QByteArray Name() const override { return FName; }
    bool IsReady() const override { return true; }
    // An empty response is still a response, unlike nullopt, which would mean that there is none.
    std::optional<QByteArray> InitialResponse() override { return QByteArray(); }
    std::optional<QByteArray> Respond(const QByteArray&) override { return std::nullopt; }

private:
    QByteArray FName;
};

}  // namespace

std::vector<std::unique_ptr<TSaslMechanism>> TSaslMechanism::CreateRegistered(const QString& userId,
                                                                              const QString& password) {
    std::vector<std::unique_ptr<TSaslMechanism>> list;
    // The order counts for a caller that takes the first match: the digest mechanisms lead, and
    // LOGIN and PLAIN, which hand over the password itself, come last.
    list.push_back(std::make_unique<TSaslCram>(userId, password, QCryptographicHash::Sha1, "CRAM-SHA1"));
    list.push_back(std::make_unique<TSaslCram>(userId, password, QCryptographicHash::Md5, "CRAM-MD5"));
    list.push_back(std::make_unique<TSaslEmpty>("ANONYMOUS"));
    list.push_back(std::make_unique<TSaslEmpty>("EXTERNAL"));
    list.push_back(std::make_unique<TSaslLogin>(userId, password));
    list.push_back(std::make_unique<TSaslPlain>(userId, password));
    return list;
}
