#pragma once

#include <QByteArrayView>
#include <QString>
#include <memory>

// Decodes the bytes of one code page in chunks, keeping the state across chunk ends (a character cut
// by a chunk end, ISO-2022-JP shift state), with the same results as TStringUtils::ToUnicode(bytes,
// codePage) on the whole input: leading byte-order mark removed where ToUnicode removes it, inbound
// mapping fixes applied, 65535 taking bytes one to one.
class TTextDecoder {
public:
    explicit TTextDecoder(quint16 codePage);
    // mappingFix false: the code page's characters as they are, without the inbound mapping fix.
    TTextDecoder(quint16 codePage, bool mappingFix);
    ~TTextDecoder();
    TTextDecoder(const TTextDecoder&) = delete;
    TTextDecoder& operator=(const TTextDecoder&) = delete;

    // False for a code page that no converter here knows: such a decoder gives no text.
    bool IsSupported() const;

    // Appends the text of these bytes to out.
    void Decode(QByteArrayView bytes, QString& out);
    // Appends what an unfinished character at the end leaves (replacement characters).
    void Finish(QString& out);

private:
    struct TState;
    std::unique_ptr<TState> FState;
};
