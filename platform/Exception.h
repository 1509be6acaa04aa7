/*
 * Carries a message for the user through a throw and lets handlers tell failures apart by type.
 * The derived types add no state, so a handler for Exception catches them with the full text.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Base of every failure the user must see; the message is shown as it stands.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}
    const QString& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    // Must stay declared before FUtf8, which is built from it.
    QString FMessage;
    // Held as a member so the pointer from what() lives as long as the exception.
    QByteArray FUtf8;
};

class EArgumentException : public Exception {
public:
    using Exception::Exception;
};
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
class EInOutError : public Exception {
public:
    using Exception::Exception;
};
class EFCreateError : public Exception {
public:
    using Exception::Exception;
};
class EFOpenError : public Exception {
public:
    using Exception::Exception;
};
class EStreamError : public Exception {
public:
    using Exception::Exception;
};
class EArgumentOutOfRangeException : public EArgumentException {
public:
    using EArgumentException::EArgumentException;
};
