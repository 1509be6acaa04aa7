#include "text/strings/EastAsianWidth.h"

#include <unicode/uchar.h>

#include <QLocale>

TEastAsianWidth EastAsianWidth(QChar c) {
    if (c.isSurrogate()) {
        return eawNeutral;
    }
    switch (u_getIntPropertyValue(c.unicode(), UCHAR_EAST_ASIAN_WIDTH)) {
        case U_EA_FULLWIDTH:
            return eawFullwidth;
        case U_EA_HALFWIDTH:
            return eawHalfwidth;
        case U_EA_WIDE:
            return eawWide;
        case U_EA_NARROW:
            return eawNarrow;
        case U_EA_AMBIGUOUS:
            return eawAmbiguous;
        default:
            return eawNeutral;
    }
}

bool IsFullWidthChar(QChar c, bool ambiguousIsWide) {
    switch (EastAsianWidth(c)) {
        case eawFullwidth:
        case eawWide:
            return true;
        case eawAmbiguous:
            return ambiguousIsWide;
        default:
            return false;
    }
}

bool LocaleCountsAmbiguousWide() {
    switch (QLocale::system().language()) {
        case QLocale::Japanese:
        case QLocale::Chinese:
        case QLocale::Korean:
            return true;
        default:
            return false;
    }
}
