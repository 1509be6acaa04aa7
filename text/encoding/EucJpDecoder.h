#pragma once

#include <QByteArrayView>
#include <QString>
#include <memory>

class TIconvDecoder;

// EUC-JP (code page 20932) decoded through tables that glibc's EUC-JP-MS converter fills once. Bytes
// the tables do not read (bad or unmapped sequences) go through that converter up to the next ASCII
// byte, which ends any such sequence: the text is the same as the converter's on the whole input.
class TEucJpDecoder {
public:
    // mappingFix: apply the inbound JIS X 0208 fix to what it gives.
    explicit TEucJpDecoder(bool mappingFix);
    ~TEucJpDecoder();
    TEucJpDecoder(const TEucJpDecoder&) = delete;
    TEucJpDecoder& operator=(const TEucJpDecoder&) = delete;

    // False where glibc has no EUC-JP-MS converter.
    bool IsValid() const;
    void Decode(QByteArrayView bytes, QString& out);
    void Finish(QString& out);

private:
    struct TTables;
    // Hands bytes to the converter; `untilAscii`: up to and with the first ASCII byte only. Returns
    // how many it took.
    qsizetype Convert(QByteArrayView bytes, QString& out, bool untilAscii);

    const TTables& FTables;
    bool FFix;
    std::unique_ptr<TIconvDecoder> FIconv;
    bool FInIconv = false;  // the converter holds an unfinished sequence
    QByteArray FPending;    // a character cut by the end of the last chunk
};
