#pragma once

#include <QString>
#include <QStringList>

#include "mail/net/SendMailEventLog.h"

// Collects the protocol log lines a sender's listener hands over.
struct TProtocolLog : TSendMailEventLog {
    QStringList Lines;
    void AddLog(const QString& line) override { Lines << line; }
};

// The lines of the one protocol-log file (".LOG") in the folder; the test fails unless there is
// exactly one.
QStringList ProtocolLogFileLines(const QString& dir);
