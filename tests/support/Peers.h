#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <initializer_list>
#include <memory>
#include <utility>

// A test server started from tests/peers/ with Debian's Python. It prints the port it listens on
// and stops by itself when its standard input closes (when this object or the test program ends).
class TPeer {
public:
    explicit TPeer(const QStringList& arguments);
    ~TPeer();
    quint16 Port() const { return FPort; }

private:
    QProcess FProcess;
    quint16 FPort = 0;
};

// The test CA and certificates, made once per test program with the openssl tool; the CA is
// trusted through SSL_CERT_FILE from then on.
struct TTestCerts {
    QString Dir, Ca, ServerCert, ServerKey, WrongCert, WrongKey;
    static const TTestCerts& Get();
};

QString PeerScript(const QString& name);
// A received mail read by Python's email package (tests/peers/parse_mail.py).
QJsonObject ParseMail(const QString& emlPath);
// A mailbox list as the reader gives it: a [display name, address] pair each. Built here because
// clang reads QJsonArray({QJsonArray{...}}) as a copy of the inner array.
QJsonArray Mailboxes(std::initializer_list<std::pair<QString, QString>> mailboxes);
