#include "mail/mime/IdHeaderCoder2022JP.h"

#include "text/encoding/StringUtils.h"

namespace {
constexpr quint16 Iso2022JpCodePage = 50222;
}

QString TIdHeaderCoder2022JP::Decode(const QString&, const QByteArray& bytes) const {
    return TStringUtils::ToUnicode(bytes, Iso2022JpCodePage);
}

QByteArray TIdHeaderCoder2022JP::Encode(const QString&, const QString& text) const {
    return TStringUtils::UnicodeToAnsi(text, Iso2022JpCodePage);
}

bool TIdHeaderCoder2022JP::CanHandle(const QString& charset) const {
    return charset.compare(QLatin1String("ISO-2022-JP"), Qt::CaseInsensitive) == 0;
}
