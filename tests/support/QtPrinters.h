#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QDebug>
#include <QObject>
#include <QString>
#include <concepts>
#include <ostream>
#include <type_traits>

// Readable gtest output for Qt values (found by argument-dependent lookup): strings as their text,
// byte strings percent-encoded, every other class that Qt writes to QDebug (geometry, colours, URLs,
// dates, JSON values, flags, key sequences, lists of them) as QDebug writes it, and objects (a file
// behind a pointer, say) by their class and address, where gtest would print their raw bytes.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray& s, std::ostream* os) {
    *os << '"' << s.toPercentEncoding(" ").toStdString() << '"';
}
inline void PrintTo(QAnyStringView s, std::ostream* os) {
    PrintTo(s.toString(), os);
}

template <typename T>
concept QtDebugWritable = std::is_class_v<T> && requires(QDebug debug, const T& value) {
    debug << value;
};

template <QtDebugWritable T>
void PrintTo(const T& value, std::ostream* os) {
    QString text;
    QDebug(&text).nospace() << value;
    *os << text.toStdString();
}

template <typename T>
requires std::derived_from<T, QObject>
void PrintTo(const T& object, std::ostream* os) {
    QString text;
    QDebug(&text).nospace() << &object;
    *os << text.toStdString();
}
