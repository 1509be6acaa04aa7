#pragma once

#include <QString>
#include <QStringView>

// The Japanese mapping fixes between JIS X 0208, code page 932 and Unicode.
namespace MappingFix {

// Whether text decoded from this code page gets the inbound JIS X 0208 fix.
bool HasInbound(quint16 codePage);
// The inbound JIS X 0208 fix of one character.
char16_t InboundChar(char16_t c);
// The inbound fix on s[from, end), in place (it only replaces characters of the BMP one by one).
void ApplyInbound(QString& s, qsizetype from = 0);
QString Inbound(const QString& s, quint16 codePage);
QString Outbound(const QString& s, quint16 codePage);

}  // namespace MappingFix
