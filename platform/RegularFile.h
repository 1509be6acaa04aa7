#pragma once

#include <QFile>
#include <QString>

// Opens fileName for reading when it is a regular file. A FIFO would block the open until a writer
// comes, a device or a folder would block the read or never end: the file is opened without
// waiting and its type checked on the open descriptor, and a regular file is then read as usual.
// False with the reason otherwise: the system's, or what kind of file stands there ("名前付きパイプ
// です。", "デバイスです。" ...).
bool OpenRegularFile(QFile& file, const QString& fileName, QString& reason);
// The same, raising EFOpenError "ファイル \"…\" を開けません。" with the reason.
void OpenRegularFile(QFile& file, const QString& fileName);
