/*
 * Converts ISO-2022-JP header text with one code page for writing and another for reading; the
 * charset argument is ignored because CanHandle accepts a single name.
 */
#include "mail/mime/IdHeaderCoder2022JP.h"

#include "text/encoding/StringUtils.h"

namespace {
constexpr quint16 WrittenCodePage = 50220;
constexpr quint16 ReadCodePage = 50222;  // its decoder reads the SO/SI and ESC ( I forms too
}  // namespace

QString TIdHeaderCoder2022JP::Decode(const QString&, const QByteArray& bytes) const {
    return TStringUtils::ToUnicode(bytes, ReadCodePage);
}

QByteArray TIdHeaderCoder2022JP::Encode(const QString&, const QString& text) const {
    return TStringUtils::UnicodeToAnsi(text, WrittenCodePage);
}

bool TIdHeaderCoder2022JP::CanHandle(const QString& charset) const {
    // The whole name has to match, in any case: "iso-2022-jp" passes, "ISO-2022-JP-2" does not.
    return charset.compare(QLatin1String("ISO-2022-JP"), Qt::CaseInsensitive) == 0;
}
