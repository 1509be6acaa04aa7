#include "text/strings/WildcardMask.h"

namespace {

char16_t Fold(char16_t c) {
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

}  // namespace

bool TWildcardMask::TToken::Accepts(char16_t folded) const {
    switch (FKind) {
        case Literal:
            return folded == FChar;
        case AnyOne:
            return true;
        case Set: {
            bool inSet = false;
            for (const auto& r : FRanges) {
                inSet = inSet || (folded >= r.FFirst && folded <= r.FLast);
            }
            return inSet != FNegated;
        }
        case AnyRun:
            break;
    }
    return false;
}

std::optional<TWildcardMask> TWildcardMask::Compile(const QString& mask) {
    TWildcardMask result;
    const qsizetype n = mask.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = mask[i].unicode();
        TToken token;
        if (c == u'*') {
            if (!result.FTokens.isEmpty() && result.FTokens.last().FKind == TToken::AnyRun) {
                continue;  // "**" is "*"
            }
            token.FKind = TToken::AnyRun;
        } else if (c == u'?') {
            token.FKind = TToken::AnyOne;
        } else if (c == u'[') {
            token.FKind = TToken::Set;
            ++i;
            if (i < n && mask[i] == u'!') {
                token.FNegated = true;
                ++i;
            }
            for (; i < n && mask[i] != u']'; ++i) {
                const char16_t first = Fold(mask[i].unicode());
                if (first == u'-') {
                    return std::nullopt;  // a range without its first character
                }
                if (i + 1 < n && mask[i + 1] == u'-') {
                    if (i + 2 >= n || mask[i + 2] == u']') {
                        return std::nullopt;  // a range without its last character
                    }
                    token.FRanges.append({first, Fold(mask[i + 2].unicode())});
                    i += 2;
                } else {
                    token.FRanges.append({first, first});
                }
            }
            if (i >= n || token.FRanges.isEmpty()) {
                return std::nullopt;  // no closing "]", or no character between the brackets
            }
        } else {
            token.FChar = Fold(c);
        }
        result.FTokens.append(token);
    }
    return result;
}

// Backtracks only to the last "*": a later "*" can always take over what an earlier one would.
bool TWildcardMask::Matches(const QString& text) const {
    qsizetype token = 0;
    qsizetype pos = 0;
    qsizetype starToken = -1;
    qsizetype starPos = 0;
    while (pos < text.size()) {
        if (token < FTokens.size() && FTokens[token].FKind == TToken::AnyRun) {
            starToken = token++;
            starPos = pos;
        } else if (token < FTokens.size() && FTokens[token].Accepts(Fold(text[pos].unicode()))) {
            ++token;
            ++pos;
        } else if (starToken >= 0) {
            token = starToken + 1;
            pos = ++starPos;
        } else {
            return false;
        }
    }
    while (token < FTokens.size() && FTokens[token].FKind == TToken::AnyRun) {
        ++token;
    }
    return token == FTokens.size();
}
