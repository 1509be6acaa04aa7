#pragma once

#include <QByteArrayView>
#include <QString>

// Code page 932 decoded through a table that glibc's CP932 converter fills once: the same text as
// the iconv loop gives (U+FFFD for a bad byte, a well-formed unmapped pair as one U+FFFD), without
// a call per run of bytes. Files from Windows are mostly this page, and large.
class TCp932Decoder {
public:
    void Decode(QByteArrayView bytes, QString& out);
    void Finish(QString& out);

    // The character of a double-byte code, 0 when the page has none.
    static char16_t Character(uchar lead, uchar trail);
    static bool IsLead(uchar b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
    static bool IsTrail(uchar b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

private:
    int FLead = -1;
};
