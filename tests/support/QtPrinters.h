#pragma once

#include <QByteArray>
#include <QString>
#include <ostream>

// Readable gtest output for Qt strings (found by argument-dependent lookup).
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray& s, std::ostream* os) {
    *os << '"' << s.toPercentEncoding(" ").toStdString() << '"';
}
