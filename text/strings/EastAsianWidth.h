#pragma once

#include <QChar>

// East Asian Width classes (UAX #11), numbered as the mail-merge code has always stored them.
enum TEastAsianWidth {
    eawNeutral = 0,
    eawFullwidth = 1,
    eawHalfwidth = 2,
    eawWide = 3,
    eawNarrow = 4,
    eawAmbiguous = 5,
};

// The class of one UTF-16 unit; a surrogate unit on its own is eawNeutral.
TEastAsianWidth EastAsianWidth(QChar c);

// Fullwidth or Wide, and Ambiguous too when ambiguousIsWide.
bool IsFullWidthChar(QChar c, bool ambiguousIsWide);

// Whether the user's locale is East Asian (Japanese, Chinese, Korean), where ambiguous characters
// are shown wide.
bool LocaleCountsAmbiguousWide();
