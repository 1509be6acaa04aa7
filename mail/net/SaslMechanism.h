#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// One SASL mechanism of SMTP AUTH (RFC 4954). Challenges and responses are the decoded bytes;
// the client does the Base64.
class TSaslMechanism {
public:
    virtual ~TSaslMechanism() = default;
    virtual QByteArray Name() const = 0;
    // A user/password mechanism needs a user name.
    virtual bool IsReady() const = 0;
    // The password itself goes over the wire (PLAIN, LOGIN), not an answer to a challenge.
    virtual bool SendsPassword() const { return false; }
    // The response sent with the AUTH command itself; none makes the server ask first.
    virtual std::optional<QByteArray> InitialResponse() { return std::nullopt; }
    // The answer to one 334 challenge; none cancels the exchange ("*").
    virtual std::optional<QByteArray> Respond(const QByteArray& challenge) = 0;

    // The mechanisms in the order they are registered; the client tries them from the last back.
    static std::vector<std::unique_ptr<TSaslMechanism>> CreateRegistered(const QString& userId,
                                                                         const QString& password);
};
