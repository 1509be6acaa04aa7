// Detection and decoding of any bytes, then the round trip of the text through each page mail and
// CSV files use: nothing may crash, whatever the input.
#include <cstddef>
#include <cstdint>

#include "text/encoding/EncodeDetect.h"
#include "text/encoding/StringUtils.h"
#include "text/encoding/TextDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    EncodeDetect::CheckEncoding(bytes);
    const quint16 codePage = TStringUtils::CheckCharset(bytes, TStringUtils::DetectionWindow);
    const QString text = TStringUtils::ToUnicode(bytes, codePage);

    // The same bytes in chunks must give the same text.
    TTextDecoder decoder(codePage);
    QString chunked;
    const qsizetype step = size > 0 ? qsizetype(data[0] % 13 + 1) : 1;
    for (qsizetype pos = 0; pos < bytes.size(); pos += step)
        decoder.Decode(QByteArrayView(bytes).sliced(pos, qMin(step, bytes.size() - pos)), chunked);
    decoder.Finish(chunked);
    if (chunked != text)
        __builtin_trap();

    for (quint16 page : {932, 20932, 50220, 50221, 50222, 65001}) {
        const QByteArray encoded = TStringUtils::UnicodeToAnsi(text, page);
        TStringUtils::ToUnicode(encoded, page);
        TStringUtils::ToUnicode(bytes, page);
    }
    return 0;
}
