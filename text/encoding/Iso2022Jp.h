#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// ISO-2022-JP as code pages 50220, 50221 and 50222 define it, on top of code page 932: the JIS X 0208
// set holds the rows that code page 932 adds (NEC row 13, the NEC-selected IBM extensions in rows 89
// to 92). The three differ only in how they write half-width katakana: 50220 as full-width katakana,
// 50221 in the JIS X 0201 katakana set (ESC ( I), 50222 between SO and SI.
class TIso2022JpDecoder {
public:
    void Decode(QByteArrayView bytes, QString& out);
    // Ends the input: an unfinished escape or character is written out as it stands.
    void Finish(QString& out);

private:
    enum class TMode { Ascii, Jis0208, Jis0212, Kana };
    enum class TEscape { None, Esc, EscParen, EscDollar, EscDollarParen, EscAmp };

    void Byte(uchar b, QString& out);
    void Escape(uchar b, QString& out);
    void Designate(TMode mode);
    void AbandonEscape(QString& out);
    void FlushLead(QString& out);

    TMode FMode = TMode::Ascii;
    TEscape FEscape = TEscape::None;
    bool FShifted = false;  // SO seen: half-width katakana until SI
    uchar FLead = 0;
};

// Encodes text; what the set lacks becomes '?'. Ends in ASCII.
QByteArray Iso2022JpEncode(QStringView text, quint16 codePage);

// The JIS X 0208 code (row and cell as bytes 0x21-0x7E) of a character, 0 when there is none.
quint16 JisX0208Code(char32_t c);
