#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "platform/Exception.h"

// A pattern that cannot be compiled, or a match that hit the match or depth limit.
class ERegexError : public Exception {
public:
    using Exception::Exception;
};

enum class TRegexOption {
    IgnoreCase = 0x01,
    MultiLine = 0x02,
    ExplicitCapture = 0x04,  // plain parentheses do not capture
    SingleLine = 0x08,       // "." matches line breaks too
    IgnorePatternSpace = 0x10,
    NotEmpty = 0x20,  // an empty match does not count
};
Q_DECLARE_FLAGS(TRegexOptions, TRegexOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TRegexOptions)

// A compiled PCRE2 pattern over UTF-16 text. Matching runs under match and depth limits so that a
// pattern with catastrophic backtracking fails instead of hanging; subjects may hold unpaired
// surrogates.
class TRegex {
public:
    static constexpr quint32 MatchLimit = 1'000'000;
    static constexpr quint32 DepthLimit = 100'000;

    // Raises ERegexError with the compiler's text and the offset of the fault.
    explicit TRegex(const QString& pattern, TRegexOptions options = {});
    ~TRegex();
    TRegex(const TRegex&) = delete;
    TRegex& operator=(const TRegex&) = delete;

    int CaptureCount() const;
    // Whether the pattern matches somewhere in subject. Raises ERegexError when a limit is hit.
    bool IsMatch(const QString& subject) const;
    // The first match: the whole match, then every capturing group ("" for one that took no part);
    // nothing when there is no match. Raises ERegexError when a limit is hit.
    std::optional<QStringList> FirstMatch(const QString& subject) const;

private:
    struct TData;
    std::unique_ptr<TData> FData;
};
