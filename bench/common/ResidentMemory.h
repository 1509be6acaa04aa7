#pragma once

#include <malloc.h>

#include <QFile>
#include <QList>

// Resident MiB of this process after handing freed memory back, so that only what is held counts.
inline double ResidentMiB() {
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1024 * 1024) : 0;
}
