#pragma once

#include <QByteArray>
#include <QString>

// Writes bytes to fileName through a temporary file beside it, which replaces the file only once
// every byte is written: a failed write (a full disk, a file-size limit) leaves the old file as it
// was and no temporary behind. False with the system's reason otherwise.
bool WriteAtomically(const QString& fileName, const QByteArray& bytes, QString& reason);
