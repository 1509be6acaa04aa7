#include "text/strings/LocaleCompare.h"

#include <unicode/ucol.h>

#include <QRegularExpression>
#include <memory>
#include <stdexcept>

namespace {

struct CollatorDeleter {
    void operator()(UCollator* c) const { ucol_close(c); }
};

std::unique_ptr<UCollator, CollatorDeleter> OpenCollator(const QString& locale) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCollator, CollatorDeleter> collator(ucol_open(locale.toLatin1().constData(), &status));
    if (U_FAILURE(status) || !collator) {
        throw std::runtime_error("cannot open a collator");
    }
    return collator;
}

int Collate(const UCollator* collator, const QString& a, const QString& b) {
    return ucol_strcoll(collator, reinterpret_cast<const UChar*>(a.utf16()), static_cast<int32_t>(a.size()),
                        reinterpret_cast<const UChar*>(b.utf16()), static_cast<int32_t>(b.size()));
}

}  // namespace

QString LocaleCompare::FromPosixName(const QString& posixName) {
    // language[_territory][.codeset][@modifier]
    static const QRegularExpression form(
        QStringLiteral("^([A-Za-z]{2,8}(?:_[A-Za-z0-9]{2,8})?)(?:[.@].*)?$"));
    const auto m = form.match(posixName);
    if (!m.hasMatch() || posixName == QLatin1String("POSIX")) {
        return QStringLiteral("en_US");
    }
    return m.captured(1);
}

QString LocaleCompare::CollationLocale() {
    static const QString locale = [] {
        for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"}) {
            const QString value = qEnvironmentVariable(name);
            if (!value.isEmpty()) {
                return FromPosixName(value);
            }
        }
        return FromPosixName(QString());
    }();
    return locale;
}

int LocaleCompare::Compare(const QString& a, const QString& b) {
    thread_local const auto collator = OpenCollator(CollationLocale());
    // The Japanese order treats hiragana and katakana, and half-width and full-width forms, as equal;
    // a comparison without flags tells them apart, as the root order's third level does.
    thread_local const auto root = OpenCollator(QStringLiteral("root"));
    const int result = Collate(collator.get(), a, b);
    return result != 0 ? result : Collate(root.get(), a, b);
}
