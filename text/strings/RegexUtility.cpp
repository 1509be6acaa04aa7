#include "text/strings/RegexUtility.h"

namespace {

QStringList Groups(const QString& s, const QString& regex, TRegexOptions options) {
    if (s.isEmpty() || regex.isEmpty()) {
        return {};
    }
    auto groups = TRegex(regex, options).FirstMatch(s);
    if (!groups) {
        return {};
    }
    groups->removeFirst();  // the whole match
    return *groups;
}

}  // namespace

QString TRegexUtility::GetRegexText(const QString& s, const QString& regex, TRegexOptions options) {
    const QStringList groups = Groups(s, regex, options);
    return groups.isEmpty() ? QString() : groups.first();
}

QStringList TRegexUtility::GetRegexTextList(const QString& s, const QString& regex) {
    return Groups(s, regex, {});
}
