#pragma once

#include <QStringList>

#include "mail/net/SendMailEventLog.h"

// Collects the protocol log lines a sender's listener hands over.
struct TProtocolLog : TSendMailEventLog {
    QStringList Lines;
    void AddLog(const QString& line) override { Lines << line; }
};
