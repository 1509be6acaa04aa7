#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "mail/project/NamedMailServerConfig.h"
#include "support/Peers.h"

// The real servers a connection test talks to: aiosmtpd offering STARTTLS and AUTH, and dovecot
// for POP before SMTP. Starting them takes a while, so a suite keeps one set.
class TServerTestPeers {
public:
    static const QString SmtpUser;
    static const QString SmtpPassword;
    static const QString PopUser;
    static const QString PopPassword;

    TServerTestPeers();
    ~TServerTestPeers();

    quint16 SmtpPort() const { return FSmtp->Port(); }
    quint16 PopPort() const { return FPop->Port(); }
    // A setting that reaches the SMTP peer, with SMTP authentication on; with pop, also the POP
    // log-in with that password.
    TNamedMailServerConfig Setting(bool pop, const QString& popPassword = PopPassword) const;

    // The secrets no log may hold, plain and in Base64.
    static QStringList Secrets();

private:
    QTemporaryDir FSpool;
    QTemporaryDir FPopDir;
    std::unique_ptr<TPeer> FSmtp;
    std::unique_ptr<TPeer> FPop;
};

// A suite whose tests share one set of peers.
class TServerPeersSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    static const TServerTestPeers& Peers() { return *FPeers; }

private:
    static std::unique_ptr<TServerTestPeers> FPeers;
};

// Log lines against patterns, one for one: a pattern ending in "*" matches a line that starts with
// the rest, any other the line itself.
::testing::AssertionResult LogMatches(const QStringList& lines, const QStringList& patterns);
// The lines of an SMTP step that reached the server and left it.
QStringList SmtpSuccessLines();
// A failed step: the dashed line and the failure with the error's text.
QStringList FailureLines(const QString& failure, const QString& error);
// No secret in the lines.
::testing::AssertionResult HoldsNoSecret(const QStringList& lines);
