/*
 * Runs the outside helpers of the mail tests: Python servers that live as long as their TPeer, a
 * shell script that makes certificates, and a Python mail parser whose JSON output is returned. A
 * helper that fails to do its job raises std::runtime_error. TTestCerts::Get() also changes the
 * environment of the whole process, so call it before the TLS code that has to trust the test CA.
 */
#include "support/Peers.h"

#include <QDir>
#include <QJsonDocument>
#include <cstdlib>
#include <stdexcept>

namespace {
const QString Python = QStringLiteral("/usr/bin/python3");
// The temporary folder as the program started: a test's own temporary home goes with the test,
// the certificates serve every test of the program.
const QString StartTemp = QDir::tempPath();

[[noreturn]] void Fatal(const QString& what) {
    throw std::runtime_error(what.toStdString());
}
}  // namespace

QString PeerScript(const QString& name) {
    return QStringLiteral(PELMORA_PEERS "/") + name;
}

TPeer::TPeer(const QStringList& arguments) {
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProcess.start(Python, arguments);
    if (!FProcess.waitForStarted(10000))
        Fatal(QStringLiteral("cannot start %1").arg(arguments.value(0)));
    // Waits for a whole line, since the port report may arrive in pieces. Each wait may take 20
    // seconds.
    while (!FProcess.canReadLine())
        if (!FProcess.waitForReadyRead(20000))
            Fatal(QStringLiteral("%1 did not report its port").arg(arguments.value(0)));
    const QByteArray line = FProcess.readLine().trimmed();
    if (!line.startsWith("PORT "))
        Fatal(QStringLiteral("unexpected peer output: %1").arg(QString::fromUtf8(line)));
    // "PORT 4025" gives 4025; text that is not a number gives 0.
    FPort = quint16(line.mid(5).toUInt());
}

TPeer::~TPeer() {
    // Closing the input asks the peer to stop. The kill after 10 seconds keeps a stuck one from
    // lingering.
    FProcess.closeWriteChannel();
    if (!FProcess.waitForFinished(10000)) {
        FProcess.kill();
        FProcess.waitForFinished(2000);
    }
}

const TTestCerts& TTestCerts::Get() {
    static const TTestCerts certs = [] {
        // Static, because a local QTemporaryDir would delete the certificates as soon as this
        // lambda returned.
        static QTemporaryDir dir(StartTemp + QStringLiteral("/pelmora-certs-XXXXXX"));
        if (!dir.isValid() ||
            QProcess::execute(QStringLiteral("/bin/sh"), {PeerScript("make_certs.sh"), dir.path()}) != 0)
            Fatal(QStringLiteral("cannot make the test certificates"));
        const QString d = dir.path();
        TTestCerts c{
            d, d + "/ca.pem", d + "/server.pem", d + "/server.key", d + "/wrong.pem", d + "/wrong.key"};
        setenv("SSL_CERT_FILE", c.Ca.toLocal8Bit().constData(), 1);
        setenv("SSL_CERT_DIR", d.toLocal8Bit().constData(), 1);  // nothing else is trusted
        return c;
    }();
    return certs;
}

QJsonObject ParseMail(const QString& emlPath) {
    QProcess p;
    p.start(Python, {PeerScript("parse_mail.py"), emlPath});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        Fatal(QStringLiteral("parse_mail.py failed: %1").arg(QString::fromUtf8(p.readAllStandardError())));
    // Output that is not a JSON object yields an empty object, not an error.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QJsonArray Mailboxes(std::initializer_list<std::pair<QString, QString>> mailboxes) {
    QJsonArray list;
    for (const auto& [name, address] : mailboxes)
        list.append(QJsonArray{name, address});
    return list;
}
