// Stand-in until the real converters land: UTF-8 only.
#include "text/CodePage.h"
#include "text/StringUtils.h"

QString TStringUtils::ToUnicode(QIODevice& stream) {
    // The whole stream is read, wherever the caller left its position.
    stream.seek(0);
    return ToUnicode(stream.readAll());
}
QString TStringUtils::ToUnicode(const QByteArray& s) { return ToUnicode(s, 65001); }
QString TStringUtils::ToUnicode(const QByteArray& s, quint16) {
    // The three bytes of the mark are cut off so that they do not become a character of the text.
    return QString::fromUtf8(s.startsWith("\xEF\xBB\xBF") ? s.mid(3) : s);
}
QByteArray TStringUtils::UnicodeToAnsi(const QString& s, quint16) { return s.toUtf8(); }

TCodePage::TCodePage() = default;
const TCodePage& TCodePage::GetInstance() {
    static const TCodePage instance;
    return instance;
}
QByteArray TCodePage::GetPreamble(quint16 codePage) const {
    return codePage == 65001 ? QByteArray("\xEF\xBB\xBF") : QByteArray();
}
QString TCodePage::CodePageToCharset(quint16 codePage) const {
    return codePage == 65001 ? QStringLiteral("utf-8") : QStringLiteral("iso-2022-jp");
}
quint16 TCodePage::CharsetToCodePage(const QString& charSet) const {
    // Only utf-8 and iso-2022-jp survive a round trip with CodePageToCharset; any other name ends
    // up as 50220.
    return charSet.compare(QStringLiteral("utf-8"), Qt::CaseInsensitive) == 0 ? 65001 : 50220;
}

#include <QStringDecoder>

#include "text/TextDecoder.h"

struct TTextDecoder::State {
    // The decoder keeps an incomplete sequence between calls, so a character split over two Decode
    // calls still comes out whole.
    QStringDecoder decoder{QStringDecoder::Utf8};
};
TTextDecoder::TTextDecoder(quint16) : d(std::make_unique<State>()) {}
// Defined here because the unique_ptr needs the complete State to delete it.
TTextDecoder::~TTextDecoder() = default;
void TTextDecoder::Decode(QByteArrayView bytes, QString& out) { out += d->decoder.decode(bytes); }
void TTextDecoder::Finish(QString&) {}

quint16 TStringUtils::CheckCharset(QIODevice&, int) { return 65001; }
