#pragma once

#include "mail/mime/IdHeaderCoder.h"

// ISO-2022-JP header text in its code-page-50222 form: JIS X 0208 with escape sequences, half-width
// katakana as JIS X 0201 katakana shifted with SO/SI.
class TIdHeaderCoder2022JP : public TIdHeaderCoder {
public:
    QString Decode(const QString& charset, const QByteArray& bytes) const override;
    QByteArray Encode(const QString& charset, const QString& text) const override;
    bool CanHandle(const QString& charset) const override;
};
