/*
 * Fills a mail record from a saved message or a plain text file and splits its address texts into
 * name and address pairs. The loaders build a fresh local record and assign it as their last step,
 * so a failure leaves the target unchanged and a success keeps nothing of an earlier load. A
 * message sets each take-over flag from whether its text is non-empty, while a text file supplies
 * the body alone.
 */
#include "mail/project/ImportEMailInfo.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "mail/mime/EmlMessage.h"
#include "mail/mime/MailboxText.h"
#include "mail/mime/TextLines.h"
#include "platform/Exception.h"
#include "platform/SystemCodePage.h"
#include "text/encoding/StringUtils.h"

namespace {

constexpr quint16 Utf8CodePage = 65001;
constexpr quint16 ShiftJisCodePage = 932;

QByteArray ReadFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EFOpenError(
            QStringLiteral("ファイル \"%1\" を開けません。%2").arg(fileName, file.errorString()));
    }
    QByteArray bytes = file.readAll();
    // readAll cannot report a failure itself, so this test tells a broken read from an empty or
    // shorter file.
    if (file.error() != QFileDevice::NoError) {
        throw EFOpenError(
            QStringLiteral("ファイル \"%1\" を読み込めません。%2").arg(fileName, file.errorString()));
    }
    return bytes;
}

QString Decode(QByteArrayView bytes, QStringConverter::Encoding encoding, bool* failed = nullptr) {
    // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
    // input.
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    // decode returns a lazy object; storing it in a QString runs the conversion, which must happen
    // before hasError is read.
    QString text = decoder.decode(bytes);
    if (failed) {
        *failed = decoder.hasError();
    }
    return text;
}

QString TextFileContent(const QByteArray& bytes) {
    // A byte-order mark takes precedence over the system code page. Decoding errors behind a mark
    // are not checked.
    if (TStringUtils::HasUtf8Bom(bytes)) {
        return Decode(QByteArrayView(bytes).sliced(3), QStringConverter::Utf8);
    }
    if (TStringUtils::HasUtf16LEBom(bytes)) {
        return Decode(QByteArrayView(bytes).sliced(2), QStringConverter::Utf16LE);
    }
    if (TStringUtils::HasUtf16BEBom(bytes)) {
        return Decode(QByteArrayView(bytes).sliced(2), QStringConverter::Utf16BE);
    }
    const quint16 codePage = SystemAnsiCodePage();
    if (codePage == Utf8CodePage) {
        bool failed = false;
        QString text = Decode(bytes, QStringConverter::Utf8, &failed);
        // One invalid sequence makes the whole file read as CP932. The bytes 82 A0, for example,
        // are a kana there but cannot start a UTF-8 character.
        return failed ? TStringUtils::ToUnicode(bytes, ShiftJisCodePage) : text;
    }
    return TStringUtils::ToUnicode(bytes, codePage);
}

QString ListText(const std::vector<TMailboxText::TMailbox>& items) {
    TMailAddressPairDynArray pairs;
    for (const auto& item : items) {
        pairs.push_back(EMail::CreateMailAddressPair(item.Name, item.Address));
    }
    return MailData::ToText(pairs);
}

}  // namespace

void TImportEMailInfo::LoadFromFile(const QString& fileName) {
    // Only the part after the last dot counts, so "a.eml.txt" is read as text.
    if (QFileInfo(fileName).suffix().compare(QLatin1String("EML"), Qt::CaseInsensitive) == 0) {
        LoadFromEmlFile(fileName);
    } else {
        LoadFromTextFile(fileName);
    }
}

void TImportEMailInfo::LoadFromEmlFile(const QString& fileName) {
    // Stays outside the try block because the errors of ReadFile already name the file; a parse
    // error gets the name added below.
    const QByteArray bytes = ReadFile(fileName);
    try {
        LoadFromEmlFile(TEmlMessage::Parse(bytes));
    } catch (const EConvertError& e) {
        throw EConvertError(
            QStringLiteral("\"%1\" はメールとして読み込めません。%2").arg(fileName, e.Message()));
    }
}

void TImportEMailInfo::LoadFromEmlFile(const TEmlMessage& message) {
    TImportEMailInfo info;
    info.SourceType = stEML;
    info.Subject = message.Subject;
    // Only the first sender is kept, and the test guards front() against an empty list.
    if (!message.From.empty()) {
        info.From = TMailboxText::Print(message.From.front().Name, message.From.front().Address);
    }
    info.Recipients = ListText(message.To);
    info.Cc = ListText(message.Cc);
    info.Bcc = ListText(message.Bcc);
    info.Body = TTextLines::TrimRightControls(message.Body);
    // The flags come from the finished texts, so a body that trimming leaves empty is not taken
    // over.
    info.UseSubject = !info.Subject.isEmpty();
    info.UseFrom = !info.From.isEmpty();
    info.UseRecipients = !info.Recipients.isEmpty();
    info.UseCc = !info.Cc.isEmpty();
    info.UseBcc = !info.Bcc.isEmpty();
    info.UseBody = !info.Body.isEmpty();
    *this = info;
}

void TImportEMailInfo::LoadFromTextFile(const QString& fileName) {
    TImportEMailInfo info;
    info.SourceType = stTEXT;
    info.Body = TextFileContent(ReadFile(fileName));
    // Set even for an empty file, and the text is not trimmed as a message body is.
    info.UseBody = true;
    *this = info;
}

QString TImportEMailInfo::GetFromName() const {
    // From is parsed anew on each call, so a changed text takes effect at once.
    return EMail::CreateMailAddressPair(From)->GetName();
}

QString TImportEMailInfo::GetFromAddress() const {
    return EMail::CreateMailAddressPair(From)->GetAddress();
}

TMailAddressPairDynArray TImportEMailInfo::GetRecipientsMailAddressPair() const {
    return StringToMailAddressPairDynArray(Recipients);
}

TMailAddressPairDynArray TImportEMailInfo::GetCcMailAddressPair() const {
    return StringToMailAddressPairDynArray(Cc);
}

TMailAddressPairDynArray TImportEMailInfo::GetBccMailAddressPair() const {
    return StringToMailAddressPairDynArray(Bcc);
}

TMailAddressPairDynArray TImportEMailInfo::StringToMailAddressPairDynArray(const QString& text) {
    TMailAddressPairDynArray pairs;
    for (const auto& item : TMailboxText::ParseList(text)) {
        // Each mailbox is printed back to a single text, so these pairs are built through the same
        // one-argument call as the sender's.
        pairs.push_back(EMail::CreateMailAddressPair(TMailboxText::Print(item.Name, item.Address)));
    }
    return pairs;
}
