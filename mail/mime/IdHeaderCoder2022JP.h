#pragma once

#include "mail/mime/IdHeaderCoder.h"

// ISO-2022-JP header text. Written as RFC 1468 has it (code page 50220, as the body is): JIS X 0208
// with escape sequences, half-width katakana as their full-width forms, since readers show the
// SO/SI form of code page 50222 as ASCII garbage. Read in every form, that one included, so that
// saved messages from other writers still decode.
class TIdHeaderCoder2022JP : public TIdHeaderCoder {
public:
    QString Decode(const QString& charset, const QByteArray& bytes) const override;
    QByteArray Encode(const QString& charset, const QString& text) const override;
    bool CanHandle(const QString& charset) const override;
};
