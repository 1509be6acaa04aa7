#pragma once

#include <QList>
#include <QString>
#include <optional>

// A file-name style mask: "*" any run of characters (none included), "?" exactly one, "[...]" one
// character of a set with "x-y" ranges, "[!...]" one character outside it; the first "]" ends the
// set. Letters a-z match without regard to case, every other character exactly (one UTF-16 code
// unit is one character).
class TWildcardMask {
public:
    // Nothing when the mask cannot be compiled: a "[" without "]", a set with no character ("[]",
    // "[!]"), or a "-" without a character on each side.
    static std::optional<TWildcardMask> Compile(const QString& mask);
    // Whether the whole text matches.
    bool Matches(const QString& text) const;

private:
    struct TRange {
        char16_t FFirst;
        char16_t FLast;
    };
    struct TToken {
        enum TKind { Literal, AnyOne, AnyRun, Set } FKind = Literal;
        char16_t FChar = 0;  // Literal, folded
        bool FNegated = false;
        QList<TRange> FRanges;  // Set, folded
        bool Accepts(char16_t folded) const;
    };

    TWildcardMask() = default;

    QList<TToken> FTokens;
};
