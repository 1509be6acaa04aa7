#pragma once

#include <QString>

// Linguistic, case-sensitive comparison in the user's collation locale, as read once from
// LC_ALL, LC_COLLATE or LANG (C, POSIX or none: en_US). Not a numeric comparison: "10" < "9".
// Hiragana and katakana, and half-width and full-width forms, never compare equal.
namespace LocaleCompare {
// Negative, 0 or positive.
int Compare(const QString& a, const QString& b);
// The ICU locale name the comparison uses, such as "ja_JP".
QString CollationLocale();
// The ICU locale name for a POSIX locale name such as "ja_JP.UTF-8"; "en_US" for C and POSIX.
QString FromPosixName(const QString& posixName);
}  // namespace LocaleCompare
