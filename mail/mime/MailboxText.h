#pragma once

#include <QString>
#include <vector>

// The RFC 5322 text forms in which addresses are shown and read: one mailbox ("name <address>") and an
// address list (mailboxes joined by ", ").
class TMailboxText {
public:
    struct TMailbox {
        QString Name;
        QString Address;
    };

    // The mailbox text of a display name and an address.
    static QString Print(const QString& name, const QString& address);
    // One mailbox: a display name followed by an address in angle brackets, or a bare address (whose
    // comment, in the old form "address (name)", is taken as the name).
    static TMailbox Parse(const QString& text);
    // An address list: items separated by "," outside quoted strings, comments and angle brackets; the
    // group form "name: a, b;" is accepted; empty items and "<>" are dropped.
    static std::vector<TMailbox> ParseList(const QString& text);
};
