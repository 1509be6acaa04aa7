#pragma once

#include <QByteArray>
#include <QString>

// Charset names to and from code pages, and the byte-order mark of a code page.
class TCodePage {
public:
    static const TCodePage& GetInstance();

    quint16 CharsetToCodePage(const QString& charSet) const;
    QString CodePageToCharset(quint16 codePage) const;
    QByteArray GetPreamble(quint16 codePage) const;
    quint16 GetCodePage(const QString& codeName) const;
    quint16 GetCodePageFromString(const QString& text) const;

private:
    TCodePage();
};
