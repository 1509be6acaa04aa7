#pragma once

#include <QString>
#include <QStringList>

#include "text/strings/Regex.h"

class TRegexUtility {
public:
    // The text of group 1 of the first match; "" when either text is empty, nothing matches or the
    // pattern has no capturing group. Raises ERegexError for an invalid pattern or a hit limit.
    static QString GetRegexText(const QString& s, const QString& regex, TRegexOptions options = {});
    // The texts of every capturing group of the first match, in order; empty when either text is
    // empty or nothing matches.
    static QStringList GetRegexTextList(const QString& s, const QString& regex);
};
