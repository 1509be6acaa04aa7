#include "text/strings/RawByteStringsEnumerator.h"

TRawByteStringsEnumerator::TRawByteStringsEnumerator(QList<QByteArray> strings)
    : FStrings(std::move(strings)) {}

QByteArray TRawByteStringsEnumerator::GetCurrent() const {
    return FIndex >= 0 && FIndex < FStrings.size() ? FStrings[FIndex] : QByteArray();
}

bool TRawByteStringsEnumerator::MoveNext() {
    if (FIndex < FStrings.size() - 1) {
        ++FIndex;
        return true;
    }
    return false;
}

std::shared_ptr<IRawByteStringsEnumerator> CreateRawByteStringsEnumerator(QList<QByteArray> strings) {
    return std::make_shared<TRawByteStringsEnumerator>(std::move(strings));
}
