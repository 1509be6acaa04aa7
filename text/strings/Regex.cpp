#include "text/strings/Regex.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace {

QString ErrorText(int code) {
    PCRE2_UCHAR16 buffer[256];
    const int n = pcre2_get_error_message(code, buffer, sizeof buffer / sizeof buffer[0]);
    return n < 0 ? QStringLiteral("error %1").arg(code)
                 : QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), n);
}

quint32 CompileOptions(TRegexOptions options) {
    quint32 result = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    const std::pair<TRegexOption, quint32> map[] = {
        {TRegexOption::IgnoreCase, PCRE2_CASELESS},
        {TRegexOption::MultiLine, PCRE2_MULTILINE},
        {TRegexOption::ExplicitCapture, PCRE2_NO_AUTO_CAPTURE},
        {TRegexOption::SingleLine, PCRE2_DOTALL},
        {TRegexOption::IgnorePatternSpace, PCRE2_EXTENDED},
    };
    for (const auto& [option, flag] : map) {
        if (options.testFlag(option)) {
            result |= flag;
        }
    }
    return result;
}

struct CodeDeleter {
    void operator()(pcre2_code* p) const { pcre2_code_free(p); }
};
struct ContextDeleter {
    void operator()(pcre2_match_context* p) const { pcre2_match_context_free(p); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* p) const { pcre2_match_data_free(p); }
};
using MatchData = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

}  // namespace

struct TRegex::TData {
    std::unique_ptr<pcre2_code, CodeDeleter> FCode;
    std::unique_ptr<pcre2_match_context, ContextDeleter> FContext;
    quint32 FMatchOptions = 0;

    // Runs one search; the match data holds the groups. False when there is no match.
    bool Run(const QString& subject, pcre2_match_data* data) const {
        const auto run = [&](quint32 options) {
            return pcre2_match(FCode.get(), reinterpret_cast<PCRE2_SPTR>(subject.utf16()),
                               static_cast<PCRE2_SIZE>(subject.size()), 0, options, data, FContext.get());
        };
        int rc = run(FMatchOptions);
        // The machine code's stack is smaller than the depth limit allows: the interpreter decides.
        if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
            rc = run(FMatchOptions | PCRE2_NO_JIT);
        if (rc == PCRE2_ERROR_NOMATCH) {
            return false;
        }
        if (rc < 0) {
            throw ERegexError(ErrorText(rc));
        }
        return true;
    }
};

TRegex::TRegex(const QString& pattern, TRegexOptions options) : FData(std::make_unique<TData>()) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    FData->FCode.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()),
                                     static_cast<PCRE2_SIZE>(pattern.size()), CompileOptions(options), &error,
                                     &offset, nullptr));
    if (!FData->FCode) {
        throw ERegexError(QStringLiteral("%1 (offset %2)").arg(ErrorText(error)).arg(offset));
    }
    FData->FContext.reset(pcre2_match_context_create(nullptr));
    if (!FData->FContext) {
        throw std::bad_alloc();
    }
    pcre2_set_match_limit(FData->FContext.get(), MatchLimit);
    pcre2_set_depth_limit(FData->FContext.get(), DepthLimit);
    // Machine code where the platform has it: the match limit holds there too, and the depth is
    // bounded by the JIT stack, whose overflow is an error like the depth limit's. Without it the
    // interpreter runs.
    pcre2_jit_compile(FData->FCode.get(), PCRE2_JIT_COMPLETE);
    if (options.testFlag(TRegexOption::NotEmpty)) {
        FData->FMatchOptions |= PCRE2_NOTEMPTY;
    }
}

TRegex::~TRegex() = default;

int TRegex::CaptureCount() const {
    uint32_t count = 0;
    pcre2_pattern_info(FData->FCode.get(), PCRE2_INFO_CAPTURECOUNT, &count);
    return static_cast<int>(count);
}

bool TRegex::IsMatch(const QString& subject) const {
    // One pair is enough to tell a match, whatever the pattern; kept for the thread's next search.
    thread_local const MatchData data(pcre2_match_data_create(1, nullptr));
    if (!data) {
        throw std::bad_alloc();
    }
    return FData->Run(subject, data.get());
}

std::optional<QStringList> TRegex::FirstMatch(const QString& subject) const {
    MatchData data(pcre2_match_data_create_from_pattern(FData->FCode.get(), nullptr));
    if (!data) {
        throw std::bad_alloc();
    }
    if (!FData->Run(subject, data.get())) {
        return std::nullopt;
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    const quint32 pairs = pcre2_get_ovector_count(data.get());
    QStringList groups;
    for (quint32 i = 0; i < pairs && i <= static_cast<quint32>(CaptureCount()); ++i) {
        const PCRE2_SIZE start = ovector[2 * i];
        const PCRE2_SIZE end = ovector[2 * i + 1];
        groups.append(start == PCRE2_UNSET || end < start
                          ? QString()
                          : subject.mid(static_cast<qsizetype>(start), static_cast<qsizetype>(end - start)));
    }
    return groups;
}
