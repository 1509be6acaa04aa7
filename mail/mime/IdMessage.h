#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <vector>

// A mailbox of a message: display name and address.
struct TIdEmailAddressItem {
    QString Name;
    QString Address;
};

// One part of a multipart message: a text, or a file attached from its path.
struct TIdMessagePart {
    bool IsFile = false;
    QString ContentType;
    QString CharSet;
    QString ContentTransferEncoding;
    QString ContentDisposition;
    QString Body;            // text parts
    QString StoredPathName;  // file parts: the file to read
    QString FileName;        // file parts: the name it is sent under
};

// An outgoing MIME message and its writer (RFC 5322, RFC 2045-2047). Header texts are written as
// encoded words in HeaderCharSet; text bodies in the charset of their content type, unencoded
// (7bit or 8bit) where the transport takes them so; files in Base64. Writing refuses what would let a text
// break out of its header.
class TIdMessage {
public:
    QString ContentType;  // "text/plain; charset=..." or "multipart/mixed"
    QString CharSet;
    QString ContentTransferEncoding;
    QString HeaderCharSet;
    TIdEmailAddressItem From;
    QList<TIdEmailAddressItem> Recipients;
    QList<TIdEmailAddressItem> CCList;
    QList<TIdEmailAddressItem> BccList;  // envelope only
    QString Subject;
    QString Body;  // without parts
    std::vector<TIdMessagePart> MessageParts;
    QString MailAgent;  // the one X-Mailer header; empty: none
    QDateTime Date;     // invalid: the time of writing

    // Extra headers in order; setting a name again replaces its value, an empty value removes it.
    void SetExtraHeader(const QString& name, const QString& value);
    QString GetExtraHeader(const QString& name) const;
    void ClearExtraHeaders() { FExtraHeaders.clear(); }
    const QList<QPair<QString, QString>>& GetExtraHeaders() const { return FExtraHeaders; }
    // Whether an extra header of that name can be written: printable ASCII without blank and colon
    // (RFC 5322 2.2). Writing a message with any other name fails.
    static bool IsFieldName(const QString& name);

    // The whole message, CR LF line ends, not yet dot-stuffed. Raises EIdMessageError for a line
    // break in a header text or address, EFOpenError for an attachment that cannot be read.
    // eightBit: the transport takes 8-bit data (the server offers 8BITMIME). A text body goes in
    // Base64 instead of its transfer encoding when a line passes 998 octets, or when it holds 8-bit
    // bytes that the transport does not take; every other body goes as it is.
    QByteArray SaveToBytes(bool eightBit = true) const;
    QByteArray EnvelopeFrom() const;
    QByteArrayList EnvelopeRecipients() const;  // To, Cc, Bcc in order

private:
    QList<QPair<QString, QString>> FExtraHeaders;
};
