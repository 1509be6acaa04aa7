#pragma once

#include <QByteArray>
#include <QList>
#include <memory>

// Walks a list of byte strings: MoveNext before the first GetCurrent.
class IRawByteStringsEnumerator {
public:
    virtual ~IRawByteStringsEnumerator() = default;
    virtual QByteArray GetCurrent() const = 0;
    virtual bool MoveNext() = 0;
};

class TRawByteStringsEnumerator : public IRawByteStringsEnumerator {
public:
    explicit TRawByteStringsEnumerator(QList<QByteArray> strings);
    QByteArray GetCurrent() const override;
    bool MoveNext() override;

private:
    qint32 FIndex = -1;
    QList<QByteArray> FStrings;
};

std::shared_ptr<IRawByteStringsEnumerator> CreateRawByteStringsEnumerator(QList<QByteArray> strings);
