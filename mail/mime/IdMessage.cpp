#include "mail/mime/IdMessage.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QTimeZone>

#include "mail/mime/IdCoderHeader.h"
#include "mail/mime/IdException.h"
#include "mail/mime/TextLines.h"
#include "platform/RegularFile.h"
#include "text/encoding/CodePage.h"
#include "text/encoding/StringUtils.h"
#include "text/strings/Utility.h"

namespace {

constexpr int FoldLength = 78;
constexpr int MaxLineLength = 998;

quint16 CodePageOf(const QString& charSet) {
    return TCodePage::GetInstance().CharsetToCodePage(charSet);
}

// A line break may stand in a header text only as folding: CR LF followed by a blank or TAB.
void CheckHeaderText(const QString& text, const QString& what) {
    if (text.contains(QChar(0)) || TTextLines::HasUnfoldedLineBreak(text))
        throw EIdMessageError(QStringLiteral("The mail cannot be sent: %1 holds a line break.").arg(what));
}

void CheckAddress(const QString& address) {
    if (address.contains(u'\r') || address.contains(u'\n') || address.contains(QChar(0)))
        throw EIdMessageError(QStringLiteral("The mail cannot be sent: an address holds a line break."));
}

bool IsPlainAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() >= 0x7F)
            return false;
    return true;
}

qsizetype Offset(const char* name) {
    return qsizetype(strlen(name)) + 2;
}

QByteArray EncodeAddressList(const QList<TIdEmailAddressItem>& items, const QString& charSet,
                             const char* header) {
    std::vector<TMailboxText::TMailbox> boxes;
    for (const TIdEmailAddressItem& item : items) {
        CheckHeaderText(item.Name, QStringLiteral("a display name"));
        CheckAddress(item.Address);
        boxes.push_back({item.Name, item.Address});
    }
    return IdCoderHeader::EncodeAddress(boxes, 'B', charSet, false, Offset(header));
}

QString Quoted(const QString& text) {
    QString s = text;
    s.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\""));
    return u'"' + s + u'"';
}

// Appends "Name: value" folded before a blank so that lines keep to 78 characters where they can and
// never pass 998. Existing folding in the value is kept.
void FoldHeader(QByteArray& out, QByteArrayView name, QByteArrayView value) {
    const qsizetype length = name.size() + 2 + value.size();
    // A short line as it stands (a CR at the end of a line is dropped below).
    if (length <= FoldLength && !value.contains('\n') && !value.endsWith('\r')) {
        out.append(name).append(": ").append(value).append("\r\n");
        return;
    }
    QByteArray whole;
    whole.reserve(length);
    whole.append(name).append(": ").append(value);
    QByteArrayView rest(whole);
    for (bool firstLine = true;; firstLine = false) {
        const qsizetype lineFeed = rest.indexOf('\n');
        QByteArrayView line = lineFeed < 0 ? rest : rest.first(lineFeed);
        if (line.endsWith('\r'))
            line.chop(1);
        if (!firstLine)
            out += "\r\n";
        // The first fold point lies past "Name: ", so no header starts with a fold.
        const qsizetype first = firstLine ? name.size() + 2 : 1;
        while (line.size() > FoldLength) {
            qsizetype cut = -1;
            for (qsizetype i = FoldLength; i > first && cut < 0; --i)
                if (line[i] == ' ' || line[i] == '\t')
                    cut = i;
            if (cut < 0)
                for (qsizetype i = std::max(first + 1, qsizetype(FoldLength) + 1); i < line.size() && cut < 0;
                     ++i)
                    if (line[i] == ' ' || line[i] == '\t')
                        cut = i;
            if (cut < 0 || cut > MaxLineLength)
                break;
            out.append(line.first(cut)).append("\r\n");
            line = line.sliced(cut);
        }
        if (line.size() > MaxLineLength)
            throw EIdMessageError(
                QStringLiteral(
                    "The mail cannot be sent: the header %1 has a line longer than 998 characters.")
                    .arg(QString::fromLatin1(name)));
        out += line;
        if (lineFeed < 0)
            break;
        rest = rest.sliced(lineFeed + 1);
    }
    out += "\r\n";
}

void AppendTwoDigits(QByteArray& out, int n) {
    out += char('0' + n / 10);
    out += char('0' + n % 10);
}

// "Mon, 5 Feb 2024 09:03:07 +0900" in the offset of the date's own zone.
QByteArray RfcDate(const QDateTime& local) {
    static constexpr const char* Days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static constexpr const char* Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int offset = local.offsetFromUtc() / 60;
    const QDate day = local.date();
    const QTime time = local.time();
    QByteArray out;
    if (day.year() >= 1000 && day.year() <= 9999) {
        out.append(Days[day.dayOfWeek() - 1]).append(", ").append(QByteArray::number(day.day()));
        out.append(' ').append(Months[day.month() - 1]).append(' ').append(QByteArray::number(day.year()));
        out += ' ';
        AppendTwoDigits(out, time.hour());
        out += ':';
        AppendTwoDigits(out, time.minute());
        out += ':';
        AppendTwoDigits(out, time.second());
        out += ' ';
    } else {
        out = QLocale::c().toString(local, QStringLiteral("ddd, d MMM yyyy hh:mm:ss ")).toLatin1();
    }
    out += offset < 0 ? '-' : '+';
    AppendTwoDigits(out, qAbs(offset) / 60);
    AppendTwoDigits(out, qAbs(offset) % 60);
    return out;
}

// The date, or for an invalid one the time of writing. The text of the current time is kept for the
// rest of its second: working out the local time asks the system for its zone each time.
QByteArray DateText(const QDateTime& date) {
    if (date.isValid())
        return RfcDate(date);
    struct TCache {
        qint64 Second = std::numeric_limits<qint64>::min();
        QByteArray Text;
    };
    thread_local TCache cache;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = now >= 0 ? now / 1000 : (now - 999) / 1000;
    if (second != cache.Second) {
        cache.Text = RfcDate(QDateTime::fromMSecsSinceEpoch(now));
        cache.Second = second;
    }
    return cache.Text;
}

// The charset parameter of a content type, or the fallback.
QString CharSetOf(const QString& contentType, const QString& fallback) {
    const qsizetype at = contentType.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
    if (at < 0)
        return fallback;
    QStringView value = QStringView(contentType).sliced(at + 8);
    if (const qsizetype end = value.indexOf(u';'); end >= 0)
        value.truncate(end);
    QString charSet = value.trimmed().toString();
    charSet.remove(u'"');
    return charSet.isEmpty() ? fallback : charSet;
}

// A line of more than 998 octets, CR LF not counted (RFC 5321 4.5.3.1.6). A line ends at CR or LF;
// lines are found by LF, and only a stretch too long between two LFs is looked at for CRs.
bool HasOverlongLine(QByteArrayView bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    const auto find = [](const char* from, const char* to, char c) {
        const void* found = memchr(from, c, size_t(to - from));
        return found ? static_cast<const char*>(found) : to;
    };
    while (end - p > MaxLineLength) {
        const char* const lf = find(p, end, '\n');
        for (const char* line = p; lf - line > MaxLineLength;) {
            const char* const cr = find(line, lf, '\r');
            if (cr - line > MaxLineLength)
                return true;
            line = cr + 1;
        }
        if (lf == end)
            break;
        p = lf + 1;
    }
    return false;
}

bool HasEightBit(const QByteArray& bytes) {
    return !TUtility::IsAsciiOnly(bytes);
}

// CR LF for every line break, as dot-stuffing makes them for a body sent as it is.
QByteArray CanonicalLineEnds(QByteArrayView bytes) {
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 32);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            out += "\r\n";
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            out += bytes[i];
        }
    }
    return out;
}

QByteArray Base64Lines(const QByteArray& data) {
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    out.reserve(b64.size() + b64.size() / 38 + 2);
    for (qsizetype at = 0; at < b64.size(); at += 76) {
        out += QByteArrayView(b64).sliced(at, std::min<qsizetype>(76, b64.size() - at));
        out += "\r\n";
    }
    return out;
}

// A text body and the transfer encoding it goes in. The bytes go as they are (7bit or 8bit) unless
// a line passes 998 octets, which servers refuse, or they hold 8-bit bytes and the transport takes
// none: then in Base64, which keeps the text exactly.
struct TTextBody {
    QByteArray FEncoding;
    QByteArray FBytes;
    bool FReencoded = false;
};

TTextBody TextBody(const QString& body, const QString& charSet, const QString& encoding, bool eightBit) {
    QByteArray bytes = TStringUtils::UnicodeToAnsi(body, CodePageOf(charSet));
    if (!HasOverlongLine(bytes) && (eightBit || !HasEightBit(bytes)))
        return {encoding.toLatin1(), std::move(bytes), false};
    return {"base64", Base64Lines(CanonicalLineEnds(bytes)), true};
}

// The file may have changed since the mail was built: what is no regular file now is refused at
// once, and a file that grows while it is read is taken as it was when opened.
QByteArray ReadAttachment(const QString& path) {
    QFile file(path);
    OpenRegularFile(file, path);
    QByteArray data = file.read(file.size());
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(
            QStringLiteral("ファイル \"%1\" を読み込めません。%2").arg(path, file.errorString()));
    return data;
}

QByteArray FileNameParameter(const QString& fileName, const QString& charSet) {
    CheckHeaderText(fileName, QStringLiteral("an attachment name"));
    if (IsPlainAscii(fileName))
        return Quoted(fileName).toLatin1();
    // A word holding a quote or backslash is encoded too: left plain it would end the quoted name.
    return '"' + IdCoderHeader::EncodeHeader(fileName, u"\"\\", 'B', charSet, Offset("Content-Disposition")) +
           '"';
}

QByteArray Ascii(const QString& s) {
    return s.toLatin1();
}

QByteArray PartBytes(const TIdMessagePart& part, const QString& headerCharSet, bool eightBit,
                     bool& reencoded) {
    QByteArray out;
    if (!part.IsFile) {
        const TTextBody text = TextBody(part.Body, CharSetOf(part.ContentType, part.CharSet),
                                        part.ContentTransferEncoding, eightBit);
        reencoded = reencoded || text.FReencoded;
        FoldHeader(out, "Content-Type", Ascii(part.ContentType));
        FoldHeader(out, "Content-Transfer-Encoding", text.FEncoding);
        if (!part.ContentDisposition.isEmpty())
            FoldHeader(out, "Content-Disposition", Ascii(part.ContentDisposition));
        return out + "\r\n" + text.FBytes;
    }
    const QByteArray name = FileNameParameter(
        part.FileName.isEmpty() ? QFileInfo(part.StoredPathName).fileName() : part.FileName, headerCharSet);
    QString type = part.ContentType.trimmed();
    while (type.endsWith(u';'))
        type.chop(1);
    FoldHeader(out, "Content-Type", Ascii(type) + "; name=" + name);
    FoldHeader(out, "Content-Transfer-Encoding", "base64");
    FoldHeader(out, "Content-Disposition", "attachment; filename=" + name);
    return out + "\r\n" + Base64Lines(ReadAttachment(part.StoredPathName));
}

// Plain ASCII once line breaks and TABs of folding are left out.
bool IsPlainAsciiValue(const QString& value) {
    return std::all_of(value.begin(), value.end(), [](QChar c) {
        return c == u'\r' || c == u'\n' || c == u'\t' || (c.unicode() >= 0x20 && c.unicode() < 0x7F);
    });
}

// A header as given: it must be ASCII already (encoded words where it needs them).
void ExtraHeader(QByteArray& out, const QString& name, const QString& value) {
    CheckHeaderText(name, QStringLiteral("a header name"));
    CheckHeaderText(value, QStringLiteral("the header %1").arg(name));
    if (!TIdMessage::IsFieldName(name))
        throw EIdMessageError(
            QStringLiteral("The mail cannot be sent: \"%1\" is not a valid header name.").arg(name));
    if (!IsPlainAsciiValue(value))
        throw EIdMessageError(
            QStringLiteral("The mail cannot be sent: the header %1 is not plain ASCII.").arg(name));
    FoldHeader(out, Ascii(name), Ascii(value));
}

QByteArray NewBoundary() {
    QByteArray b = "=_NextPart_";
    for (int i = 0; i < 3; ++i)
        b += QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    return b;
}

}  // namespace

// A name with a leading blank would make its line part of the header before it.
bool TIdMessage::IsFieldName(const QString& name) {
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) {
        return c.unicode() > 0x20 && c.unicode() < 0x7F && c != u':';
    });
}

void TIdMessage::SetExtraHeader(const QString& name, const QString& value) {
    for (qsizetype i = 0; i < FExtraHeaders.size(); ++i) {
        if (FExtraHeaders[i].first.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (value.isEmpty())
            FExtraHeaders.removeAt(i);
        else
            FExtraHeaders[i] = {name, value};
        return;
    }
    if (!value.isEmpty())
        FExtraHeaders.append({name, value});
}

QString TIdMessage::GetExtraHeader(const QString& name) const {
    for (const auto& [key, value] : FExtraHeaders)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return QString();
}

QByteArray TIdMessage::SaveToBytes(bool eightBit) const {
    const QString cs = HeaderCharSet.isEmpty() ? CharSet : HeaderCharSet;
    QByteArray out;
    out.reserve(1024 + (MessageParts.empty() ? Body.size() * 3 : 0));
    FoldHeader(out, "From", EncodeAddressList({From}, cs, "From"));
    CheckHeaderText(Subject, QStringLiteral("the subject"));
    FoldHeader(out, "Subject", IdCoderHeader::EncodeHeader(Subject, u"", 'B', cs, Offset("Subject")));
    if (!Recipients.isEmpty())
        FoldHeader(out, "To", EncodeAddressList(Recipients, cs, "To"));
    if (!CCList.isEmpty())
        FoldHeader(out, "Cc", EncodeAddressList(CCList, cs, "Cc"));
    for (const TIdEmailAddressItem& item : BccList)
        CheckAddress(item.Address);
    FoldHeader(out, "Date", DateText(Date));
    FoldHeader(out, "MIME-Version", "1.0");
    QByteArray boundary;
    QList<QByteArray> parts;
    TTextBody top;  // the transfer encoding of the whole, and its body when it has no parts
    if (!MessageParts.empty()) {
        bool reencoded = false;
        for (const TIdMessagePart& part : MessageParts)
            parts << PartBytes(part, cs, eightBit, reencoded);
        do
            boundary = NewBoundary();
        while (std::any_of(parts.begin(), parts.end(),
                           [&](const QByteArray& p) { return p.contains(boundary); }));
        FoldHeader(out, "Content-Type", Ascii(ContentType) + "; boundary=\"" + boundary + '"');
        // Parts made 7-bit for a transport without 8-bit data leave nothing 8-bit in the whole.
        top.FEncoding = reencoded && !eightBit ? QByteArray("7bit") : Ascii(ContentTransferEncoding);
    } else {
        top = TextBody(Body, CharSetOf(ContentType, CharSet), ContentTransferEncoding, eightBit);
        FoldHeader(out, "Content-Type", Ascii(ContentType));
    }
    FoldHeader(out, "Content-Transfer-Encoding", top.FEncoding);
    if (!MailAgent.isEmpty())
        ExtraHeader(out, QStringLiteral("X-Mailer"), MailAgent);
    for (const auto& [name, value] : FExtraHeaders)
        ExtraHeader(out, name, value);
    out += "\r\n";
    if (MessageParts.empty())
        return out += top.FBytes;
    out += "This is a multi-part message in MIME format\r\n";
    // The CR LF before each delimiter belongs to the delimiter, not to the part.
    for (const QByteArray& part : parts)
        out.append("\r\n--").append(boundary).append("\r\n").append(part);
    return out.append("\r\n--").append(boundary).append("--\r\n");
}

QByteArray TIdMessage::EnvelopeFrom() const {
    CheckAddress(From.Address);
    return From.Address.toUtf8();
}

QByteArrayList TIdMessage::EnvelopeRecipients() const {
    QByteArrayList list;
    for (const auto* group : {&Recipients, &CCList, &BccList})
        for (const TIdEmailAddressItem& item : *group) {
            CheckAddress(item.Address);
            list << item.Address.toUtf8();
        }
    return list;
}
