#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <vector>

#include "mail/mime/MailboxText.h"
#include "platform/Exception.h"

// A header text or address that would begin a header line of its own.
class EHeaderLineBreak : public Exception {
public:
    using Exception::Exception;
};

// MIME encoded words (RFC 2047) in header texts, through the charset coders of THeaderCoderRegistry.
namespace IdCoderHeader {

// The characters that force a word of a display name into an encoded word.
inline constexpr QStringView AddressSpecials = u"()[]<>:;.,@\\\"";
// The longest header line, CR LF not counted (RFC 5322 2.1.1).
inline constexpr qsizetype MaxLineLength = 998;

// The header text with every run of words that need encoding (bytes outside printable ASCII or in
// specials) as encoded words of the charset; encoding 'B', 'Q' or '8' (the raw bytes, nothing
// encoded). A B run is one word however long, unless it would make a line pass 998 octets: then the
// line is folded before it or the run is split at character boundaries into complete words. Q words
// are at most 75 characters, split the same way, so each decodes on its own.
// lineOffset is what the line holds before the text (the header name, ":" and a blank). A charset
// that no coder handles is written as UTF-8. Folding (CR LF and a blank) stays as it is; any other
// CR or LF raises EHeaderLineBreak, so that no text can add header lines.
QByteArray EncodeHeader(const QString& header, QStringView specials, char encoding, const QString& charset,
                        qsizetype lineOffset = 0);

// One address: the name part (encoded words when the name holds characters below U+0020 or from
// U+007F on, else the name in double quotes with '\' before '\' and '"'), a blank and the address
// in angle brackets; the address alone when there is no name (useAddress: the address stands in for a
// missing name). The angle brackets go on a folded line when the name leaves no room for them on
// its last line. A CR or LF in the address, or one in the name that is no folding, raises
// EHeaderLineBreak.
QByteArray EncodeAddressItem(const TMailboxText::TMailbox& item, char encoding, const QString& charset,
                             bool useAddress, qsizetype lineOffset = 0);
// The items' texts joined by ", "; the line is folded between two items where the next would pass
// 998 octets.
QByteArray EncodeAddress(const std::vector<TMailboxText::TMailbox>& items, char encoding,
                         const QString& charset, bool useAddress, qsizetype lineOffset = 0);

// Raises EHeaderLineBreak when the text holds a CR or LF that is not part of folding (CR LF and a
// blank).
void CheckLineBreaks(const QString& text);

// The text with its encoded words decoded; blanks between two encoded words go, words that do not
// decode stay as they are.
QString DecodeHeader(const QString& header);
// Decodes the item's name; a decoded name that opens with '"' keeps what stands up to the next '"'.
void DecodeAddress(TMailboxText::TMailbox& item);
// The addresses of an address-list text, names decoded.
std::vector<TMailboxText::TMailbox> DecodeAddresses(const QString& text);

}  // namespace IdCoderHeader
