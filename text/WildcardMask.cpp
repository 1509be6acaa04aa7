#include "text/WildcardMask.h"

namespace {

char16_t Fold(char16_t c) {
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

}  // namespace

bool TWildcardMask::TToken::Accepts(char16_t folded) const {
    switch (kind) {
        case Literal:
            return folded == c;
        case AnyOne:
            return true;
        case Set: {
            bool inSet = false;
            for (const auto& r : ranges) {
                inSet = inSet || (folded >= r.first && folded <= r.last);
            }
            return inSet != negated;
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
            if (!result.FTokens.isEmpty() && result.FTokens.last().kind == TToken::AnyRun) {
                continue;  // "**" is "*"
            }
            token.kind = TToken::AnyRun;
        } else if (c == u'?') {
            token.kind = TToken::AnyOne;
        } else if (c == u'[') {
            token.kind = TToken::Set;
            ++i;
            if (i < n && mask[i] == u'!') {
                token.negated = true;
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
                    token.ranges.append({first, Fold(mask[i + 2].unicode())});
                    i += 2;
                } else {
                    token.ranges.append({first, first});
                }
            }
            if (i >= n || token.ranges.isEmpty()) {
                return std::nullopt;  // no closing "]", or no character between the brackets
            }
        } else {
            token.c = Fold(c);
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
        if (token < FTokens.size() && FTokens[token].kind == TToken::AnyRun) {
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
    while (token < FTokens.size() && FTokens[token].kind == TToken::AnyRun) {
        ++token;
    }
    return token == FTokens.size();
}
