#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// Stateless text functions for mail addresses, message ids and header texts.
class TMailUtils {
public:
    // A plain check of address characters: one "@" with a non-blank local part of
    // A-Z a-z 0-9 and _!#$%&*+-/=?^{|}~. before it and a domain of A-Z a-z 0-9 _ . - after it.
    static bool IsMailAddress(const QString& s);
    // "<yyyymmddhhnnsszzz.IIII.base64(local part)@domain>" with i in upper-case hexadecimal.
    static QString GenerateMessageId(const QString& address, qint32 i, const QDateTime& dateTime);
    // The text as B-encoded words in the charset of the code page, each word's Base64 at most 76
    // characters, words joined by CR LF and a blank. Texts of A-Z a-z 0-9 _ - = ? stay as they are.
    static QString B64HeaderEncode(const QString& s, qint32 codePage);
    // For 50220 the text mapped to the JIS X 0208 forms, else the text unchanged.
    static QString ConvertCharSet(const QString& s, qint32 codePage);
    static QString ConvertJis(const QString& s);

    // "Mon, 5 Feb 2024 09:03:07 +0900 (JST)": the moment in Japan time.
    static QString DateToStrRFC2822(const QDateTime& dateTime);
    // An empty text gives 1899-12-30 00:00; otherwise TDateUtility::ConvertDateTime.
    static QDateTime ConvertDateTime(const QString& s);
    // A Date header as a moment in Japan time (UTC+9). Raises EConvertError when it is no date.
    static QDateTime ConvertDateTime_RFC2822(const QString& s);

    // The first address found in the text, line by line; "" when none.
    static QString GetMailAddress(const QString& s);
    // Every address found, each added to the list when it is not in it yet.
    static void GetMailAddressAll(const QString& s, QStringList& list);
    // The display name before the address (quotes and "<" removed), else a comment in parentheses
    // right after it; "" when neither.
    static QString GetMailName(const QString& s);
    // Each line with the inbound JIS X 0208 mapping fix.
    static QStringList ToBodyStringArray(const QStringList& lines);
};
