#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "mail/mime/MailboxText.h"

// The parts of a saved message (RFC 5322 with MIME) that an import takes: header texts with their
// encoded words decoded, and the body text: the message's own text, or for a multipart message its
// first text/plain part that is no attachment, decoded by its transfer encoding and charset.
class TEmlMessage {
public:
    QString Subject;
    std::vector<TMailboxText::TMailbox> From;
    std::vector<TMailboxText::TMailbox> To;
    std::vector<TMailboxText::TMailbox> Cc;
    std::vector<TMailboxText::TMailbox> Bcc;
    QString Body;  // lines end with CR LF

    // Raises EConvertError when the bytes do not start with a message header.
    static TEmlMessage Parse(const QByteArray& bytes);
};
