#include "text/system/UtilitySystem.h"

#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QUrl>
#include <cerrno>
#include <cstring>

#include "platform/Exception.h"
#include "text/encoding/StringUtils.h"
#include "text/strings/BigFileReader.h"
#include "text/system/DocumentOpener.h"
#include "text/system/TempDirectory.h"
#include "text/system/TempFile.h"

// Splits at LF and drops each CR wherever it stands. "a\r\nb\n" gives "a", "b" and an empty last
// line; an empty file gives one empty line.
QList<QByteArray> TUtility::LoadArrayFromFile(const QString& fileName, int bufferSizeKiB) {
    TBigFileReader reader(fileName, bufferSizeKiB);
    QList<QByteArray> lines{QByteArray()};
    char byte = 0;
    while (reader.Read(byte)) {
        if (byte == '\n') {
            lines.append(QByteArray());
        } else if (byte != '\r') {
            lines.last().append(byte);
        }
    }
    return lines;
}

void TUtility::SaveToFile(const QString& fileName, const QByteArray& s) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw EFCreateError(
            QStringLiteral("ファイル \"%1\" を作成できません。%2").arg(fileName, file.errorString()));
    }
    // flush brings errors such as a full disk to light here instead of leaving them in Qt's
    // buffer.
    if (file.write(s) != s.size() || !file.flush()) {
        throw EInOutError(
            QStringLiteral("ファイル \"%1\" に書き込めません。%2").arg(fileName, file.errorString()));
    }
    file.close();
    // close returns nothing, so a failure in it shows only in error().
    if (file.error() != QFileDevice::NoError) {
        throw EInOutError(
            QStringLiteral("ファイル \"%1\" に書き込めません。%2").arg(fileName, file.errorString()));
    }
}

void TUtility::SaveToFile(const QString& fileName, const QString& s, quint16 codePage) {
    // The text is converted before the file is opened, so an exception from the conversion leaves
    // the old file alone.
    SaveToFile(fileName, TStringUtils::UnicodeToAnsi(s, codePage));
}

QString TUtility::GetErrorMessage(int code) {
    // strerrordesc_np knows which codes have a text; strerror gives it in the user's language.
    if (strerrordesc_np(code) == nullptr) {
        return {};
    }
    return Trim(QString::fromLocal8Bit(std::strerror(code)));
}

QString TUtility::GetLastErrorMessage() {
    // Call this right after the failure, because other library calls may change errno.
    return GetErrorMessage(errno);
}

bool TUtility::IsWOW64() {
    // WordSize is that of this build, not of the machine, so a 64-bit build always gives false.
    if (QSysInfo::WordSize != 32) {
        return false;
    }
    const QString cpu = QSysInfo::currentCpuArchitecture();
    return cpu == QLatin1String("x86_64") || cpu == QLatin1String("arm64");
}

QStringList TUtility::ParseCommandLine(const QString& s) {
    // Inside double quotes a backslash escapes only these four; before other characters it is
    // kept.
    static constexpr QStringView EscapedInDoubleQuotes = u"\"\\$`";
    QStringList args;
    QString arg;
    bool inArg = false;
    // Holds the open quote character, or 0 outside quotes.
    char16_t quote = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        const bool escape = c == u'\\' && i + 1 < s.size() && quote != u'\'' &&
                            (quote == 0 || EscapedInDoubleQuotes.contains(s[i + 1]));
        if (escape) {
            arg += s[++i];
        } else if (quote != 0) {
            if (c == quote) {
                quote = 0;
            } else {
                arg += c;
            }
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inArg) {
                args.append(arg);
            }
            arg.clear();
            inArg = false;
            // Skips the assignment below, so a run of blanks adds no empty arguments.
            continue;
        } else {
            arg += c;
        }
        // An opening quote gets here too, which makes "" an empty argument.
        inArg = true;
    }
    // A quote left open is no error; what was gathered becomes the last argument.
    if (inArg) {
        args.append(arg);
    }
    return args;
}

bool TUtility::OpenWebSite(IDocumentOpener& opener, const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    // An empty address is not valid either, so the opener is not called for it.
    return url.isValid() && opener.OpenUrl(url);
}

std::shared_ptr<ITempFile> TUtility::CreateTempFile(const QString& ext) {
    return Utility::Common::CreateTempFile(ext);
}

std::shared_ptr<ITempFile> TUtility::CreateTempFile(const QString& src, const QString& dest) {
    return Utility::Common::CreateTempFile(src, dest);
}

std::shared_ptr<ITempDirectory> TUtility::CreateTempDirectory() {
    return std::make_shared<TTempDirectory>(false);
}

std::shared_ptr<ITempDirectory> TUtility::CreateTempDirectory(const QString& directory) {
    return std::make_shared<TTempDirectory>(directory, false);
}
