/*
 * Turns the codeset name of the user's locale into a code page number, with 65001 for names it
 * does not know.
 */
#include "platform/SystemCodePage.h"

#include <langinfo.h>
#include <locale.h>

quint16 CodePageOfCodeset(const QByteArray& codeset) {
    // "Shift_JIS" and "shift-jis" both become "SHIFTJIS", so the names compared below carry no
    // separators.
    const QByteArray name = codeset.toUpper().replace('-', "").replace('_', "");
    if (name == "SHIFTJIS" || name == "SJIS" || name == "CP932" || name == "WINDOWS31J" || name == "MSKANJI")
        return 932;
    if (name == "EUCJP" || name == "EUCJPMS" || name == "UJIS")
        return 20932;
    return 65001;
}

quint16 SystemAnsiCodePage() {
    // Asked of the environment's locale, not the process's, so it holds before setlocale is called.
    locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return 65001;
    // Copied before freelocale, because the returned text belongs to the locale.
    const QByteArray codeset(nl_langinfo_l(CODESET, locale));
    freelocale(locale);
    return CodePageOfCodeset(codeset);
}
