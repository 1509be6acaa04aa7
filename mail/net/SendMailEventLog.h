#pragma once

#include <QString>

// Where the protocol log lines of a send go: the send-run and connection-test windows.
class TSendMailEventLog {
public:
    virtual ~TSendMailEventLog() = default;
    virtual void AddLog(const QString& line) = 0;
};
