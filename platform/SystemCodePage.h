#pragma once

#include <QByteArray>

// The code page that stands for the "system ANSI code page": the codeset of the user's locale.
// UTF-8 and ASCII locales give 65001, Shift_JIS/CP932 locales 932, EUC-JP locales 20932.
quint16 SystemAnsiCodePage();

// The code page named by a locale codeset such as "UTF-8", "SHIFT_JIS" or "EUC-JP".
quint16 CodePageOfCodeset(const QByteArray& codeset);
