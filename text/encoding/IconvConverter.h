#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// How a byte encoding's characters are laid out, so a bad character is skipped whole.
enum class TByteForm {
    Single,  // skip one byte
    ShiftJis,
    EucJp,
    Utf32,
};

// One glibc iconv descriptor decoding to UTF-16. Bad bytes become U+FFFD and the conversion goes on;
// the bytes of a character cut by the end of a chunk wait for the next chunk.
class TIconvDecoder {
public:
    // asciiTransparent: bytes 00-7F outside a multibyte character are those characters (lets long
    // ASCII runs bypass iconv).
    TIconvDecoder(const char* fromCode, TByteForm form, bool asciiTransparent);
    ~TIconvDecoder();
    TIconvDecoder(const TIconvDecoder&) = delete;
    TIconvDecoder& operator=(const TIconvDecoder&) = delete;

    bool IsValid() const;
    void Decode(QByteArrayView bytes, QString& out);
    void Finish(QString& out);

private:
    qsizetype Convert(QByteArrayView bytes, QString& out, bool final);
    qsizetype ConvertRegion(QByteArrayView bytes, qsizetype pos, qsizetype end, QString& out, bool final);
    qsizetype SkipLength(QByteArrayView bytes, qsizetype pos, bool& needMore) const;

    void* FHandle;
    TByteForm FForm;
    bool FAsciiTransparent;
    QByteArray FPending;
};

// One glibc iconv descriptor encoding UTF-16 text. A character the target lacks becomes '?' in the
// target encoding and the conversion goes on.
class TIconvEncoder {
public:
    explicit TIconvEncoder(const char* toCode);
    ~TIconvEncoder();
    TIconvEncoder(const TIconvEncoder&) = delete;
    TIconvEncoder& operator=(const TIconvEncoder&) = delete;

    bool IsValid() const;
    QByteArray Encode(QStringView text);

private:
    QByteArray Convert(QStringView text, bool substitute);

    void* FHandle;
    QByteArray FSubstitute;
};

// The iconv converter that stands for a code page, where glibc has one.
struct TIconvCodePage {
    QByteArray Name;
    TByteForm Form = TByteForm::Single;
    bool AsciiTransparent = false;
};
bool IconvCodePageOf(quint16 codePage, TIconvCodePage& page);
