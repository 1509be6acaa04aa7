#include "mail/model/MailUtils.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <array>
#include <optional>

#include "platform/Exception.h"
#include "text/encoding/Base64.h"
#include "text/encoding/CodePage.h"
#include "text/encoding/StringUtils.h"
#include "text/strings/DateUtility.h"
#include "text/strings/Utility.h"

namespace {

// Only capitals are listed because AllIn raises each character first. "@" is in neither list,
// which is how IsMailAddress refuses a second one.
constexpr QStringView LocalPartChars = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_!#$%&*+-/=?^_{|}~.";
constexpr QStringView DomainChars = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_.-";
// Limits the Base64 text alone; the charset prefix and the closing "?=" of a word come on top.
constexpr qsizetype MaxEncodedLength = 76;
constexpr int JapanOffsetSeconds = 9 * 3600;

// Only ASCII letters change case: the system's mapping would turn letters such as U+0131 or U+017F
// into ASCII ones and let them pass.
QChar AsciiUpper(QChar c) {
    return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 0x20) : c;
}

// True for an empty part, so the caller must rule that out itself.
bool AllIn(QStringView part, QStringView allowed) {
    return std::all_of(part.begin(), part.end(),
                       [allowed](QChar c) { return allowed.contains(AsciiUpper(c)); });
}

// Empty once the characters up to U+0020 are removed from both ends.
bool IsBlank(QStringView s) {
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() <= 0x20; });
}

// The length of the character at i: a surrogate pair is one character and is never cut.
qsizetype CharLength(const QString& s, qsizetype i) {
    return s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate() ? 2 : 1;
}

QString Base64Of(const QString& chunk, quint16 codePage) {
    return TBase64::Encode(TStringUtils::UnicodeToAnsi(chunk, codePage), false);
}

QTimeZone JapanTime() {
    return QTimeZone(JapanOffsetSeconds);
}

// The pattern is not tied to the ends of the text. A domain must start with a letter or digit, and
// a quoted local part is matched with its quotes.
const QRegularExpression& AddressPattern() {
    static const QRegularExpression pattern(QStringLiteral(
        R"re(("[0-9A-Za-z_!#$%&*+\-/=?^{|}~.]+"|[0-9A-Za-z_!#$%&*+\-/=?^{|}~.]+)@[0-9A-Za-z][0-9A-Za-z_.\-]*)re"));
    return pattern;
}

// Seconds east of UTC of a zone such as "+0900" or "-0500"; nothing when it is not one.
std::optional<int> ZoneOffset(const QString& zone) {
    static const QRegularExpression form(QStringLiteral(R"(^([+-])(\d\d)(\d\d)$)"));
    const auto match = form.match(zone);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const int seconds = match.captured(2).toInt() * 3600 + match.captured(3).toInt() * 60;
    return match.captured(1) == u"-" ? -seconds : seconds;
}

int MonthNumber(const QString& name) {
    static constexpr std::array<QStringView, 12> Months{u"JAN", u"FEB", u"MAR", u"APR", u"MAY", u"JUN",
                                                        u"JUL", u"AUG", u"SEP", u"OCT", u"NOV", u"DEC"};
    for (int i = 0; i < 12; ++i) {
        if (name.compare(Months[i], Qt::CaseInsensitive) == 0) {
            return i + 1;
        }
    }
    return 0;
}

// The reading for texts the strict parser refuses: "[day-name,] day month-name year time [zone]",
// the time taken in the zone (Japan time when there is none).
QDateTime ParseDateParts(const QString& s) {
    // Without a comma indexOf gives -1 and the whole text is split. "Mon, 5 Feb 2024 09:03:07
    // -0500" gives five parts and then "2024/2/5 09:03:07"; parts after the fifth are ignored.
    const QStringList parts = s.mid(s.indexOf(u',') + 1).split(u' ', Qt::SkipEmptyParts);
    if (parts.size() < 4) {
        return TDateUtility::ConvertDateTime(s).toTimeZone(JapanTime());
    }
    const QString text =
        QStringLiteral("%1/%2/%3 %4").arg(parts[2]).arg(MonthNumber(parts[1])).arg(parts[0], parts[3]);
    const QDateTime wallClock = TDateUtility::ConvertDateTime(text);
    const int offset =
        parts.size() > 4 ? ZoneOffset(parts[4]).value_or(JapanOffsetSeconds) : JapanOffsetSeconds;
    // Only the date and clock time are kept from the conversion, then placed in the zone that was
    // read: 09:03:07 at -0500 is 14:03:07 UTC, so 23:03:07 in Japan.
    return QDateTime(wallClock.date(), wallClock.time(), QTimeZone(offset)).toTimeZone(JapanTime());
}

}  // namespace

bool TMailUtils::IsMailAddress(const QString& s) {
    const qsizetype at = s.indexOf(u'@');
    if (IsBlank(s) || at <= 0 || at == s.size() - 1) {
        return false;
    }
    const QStringView local = QStringView(s).left(at);
    const QStringView domain = QStringView(s).mid(at + 1);
    return !IsBlank(local) && !IsBlank(domain) && AllIn(local, LocalPartChars) && AllIn(domain, DomainChars);
}

QString TMailUtils::GenerateMessageId(const QString& address, qint32 i, const QDateTime& dateTime) {
    const qsizetype at = address.lastIndexOf(u'@');
    const QString local = at < 0 ? QString() : address.left(at);
    const QString domain = at < 0 ? QString() : address.mid(at + 1);
    // Going through quint32 keeps a negative number from getting a minus sign: 26 gives "001A", -1
    // gives "FFFFFFFF".
    const QString number = QString::number(quint32(i), 16).toUpper().rightJustified(4, u'0');
    return QStringLiteral("<%1.%2.%3@%4>")
        .arg(dateTime.toString(QStringLiteral("yyyyMMddHHmmsszzz")), number,
             TBase64::Encode(local.toUtf8(), false), domain);
}

QString TMailUtils::B64HeaderEncode(const QString& s, qint32 codePage) {
    // \z, not $: $ also matches before a final LF, which would reach the header unencoded.
    static const QRegularExpression plain(QStringLiteral("^[0-9a-zA-Z_\\-=?]*\\z"));
    // A blank is not among the plain characters, so even "Hello World" is encoded.
    if (s.isEmpty() || plain.match(s).hasMatch()) {
        return s;
    }
    const auto page = quint16(codePage);
    const QString prefix = QStringLiteral("=?") + TCodePage::GetInstance().CodePageToCharset(page).toUpper() +
                           QStringLiteral("?B?");
    QStringList words;
    QString chunk;
    QString encoded;
    // The whole chunk is encoded again for each added character, since its length in the code page
    // is not known beforehand. At three bytes a character, 19 characters make 57 bytes and 76
    // Base64 characters; the twentieth would make 80 and so starts a new word.
    for (qsizetype i = 0; i < s.size();) {
        const qsizetype length = CharLength(s, i);
        const QString grown = chunk + s.mid(i, length);
        const QString grownEncoded = Base64Of(grown, page);
        // The test for an empty chunk prevents a word without text when one character alone
        // exceeds the limit.
        if (grownEncoded.size() > MaxEncodedLength && !chunk.isEmpty()) {
            words.append(prefix + encoded + QStringLiteral("?="));
            chunk = s.mid(i, length);
            encoded = Base64Of(chunk, page);
        } else {
            chunk = grown;
            encoded = grownEncoded;
        }
        i += length;
    }
    words.append(prefix + encoded + QStringLiteral("?="));
    return words.join(QStringLiteral("\r\n "));
}

QString TMailUtils::ConvertCharSet(const QString& s, qint32 codePage) {
    return codePage == 50220 ? ConvertJis(s) : s;
}

QString TMailUtils::ConvertJis(const QString& s) {
    return TStringUtils::MappingFixOut(s, 50220);
}

QString TMailUtils::DateToStrRFC2822(const QDateTime& dateTime) {
    static constexpr std::array<QStringView, 7> Days{u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"};
    static constexpr std::array<QStringView, 12> Months{u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                        u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
    // The zone written is always +0900, so the moment is written in Japan time.
    const QDateTime japan = dateTime.toTimeZone(JapanTime());
    const QDate date = japan.date();
    // The names come from the tables, so the system's language has no effect. Days and months
    // count from 1, hence the minus one, and both need a valid date.
    return QStringLiteral("%1, %2 %3 %4 +0900 (JST)")
        .arg(Days[date.dayOfWeek() - 1])
        .arg(date.day())
        .arg(Months[date.month() - 1], japan.toString(QStringLiteral("yyyy HH:mm:ss")));
}

QDateTime TMailUtils::ConvertDateTime(const QString& s) {
    if (s.isEmpty()) {
        return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    }
    return TDateUtility::ConvertDateTime(s);
}

QDateTime TMailUtils::ConvertDateTime_RFC2822(const QString& s) {
    // The strict parser goes first, and what it refuses is read part by part. An empty text raises
    // an error here, unlike in ConvertDateTime, which gives a fixed date.
    const QDateTime strict = QDateTime::fromString(s.trimmed(), Qt::RFC2822Date);
    if (strict.isValid()) {
        return strict.toTimeZone(JapanTime());
    }
    if (s.isEmpty()) {
        throw EConvertError(QStringLiteral("E0313:\"%1\"は日付または時刻ではありません").arg(s));
    }
    return ParseDateParts(s);
}

QString TMailUtils::GetMailAddress(const QString& s) {
    return AddressPattern().match(s).captured(0);
}

void TMailUtils::GetMailAddressAll(const QString& s, QStringList& list) {
    for (auto it = AddressPattern().globalMatch(s); it.hasNext();) {
        const QString address = it.next().captured(0);
        // Entries the caller already had in the list stay and count as found. The comparison is
        // exact, so spellings that differ in case are both kept.
        if (!list.contains(address)) {
            list.append(address);
        }
    }
}

QString TMailUtils::GetMailName(const QString& s) {
    const auto match = AddressPattern().match(s);
    if (!match.hasMatch()) {
        return {};
    }
    // The name stands on the address's own line.
    const qsizetype start = match.capturedStart();
    const qsizetype lineStart = std::max(s.lastIndexOf(u'\n', start), s.lastIndexOf(u'\r', start)) + 1;
    QString before = TUtility::Trim(s.mid(lineStart, start - lineStart));
    // The "<" must go before the quotes are tested: in "Sales" < the text ends with the bracket,
    // and the quotes would stay in the name.
    if (before.endsWith(u'<')) {
        before = TUtility::Trim(before.chopped(1));
    }
    if (before.size() >= 2 && before.startsWith(u'"') && before.endsWith(u'"')) {
        before = before.mid(1, before.size() - 2);
    }
    if (!before.isEmpty()) {
        return before;
    }
    // Also reached when the quotes held nothing. The form starts right at the end of the address,
    // so "> (Sales)" gives "Sales" but a comment after other text is passed over.
    static const QRegularExpression comment(QStringLiteral(R"(^>?[ \t]*\(([^)\r\n]*)\))"));
    return comment.match(QStringView(s).mid(match.capturedEnd())).captured(1);
}

QStringList TMailUtils::ToBodyStringArray(const QStringList& lines) {
    QStringList result;
    result.reserve(lines.size());
    for (const QString& line : lines) {
        // The 50220 mapping is applied to each line; their number and order stay the same.
        result.append(TStringUtils::MappingFixIn(line, 50220));
    }
    return result;
}
