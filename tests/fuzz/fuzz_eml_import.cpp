// Saved-message import on arbitrary bytes: a message without a header is the one failure; the body
// has CR LF line ends only; the address lists the import shows read back as the same mailboxes;
// and a decoded subject written as encoded words and read again is the same text.
#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "mail/mime/EmlMessage.h"
#include "mail/mime/IdCoderHeader.h"
#include "mail/project/ImportEMailInfo.h"
#include "platform/Exception.h"
#include "text/encoding/StringUtils.h"

namespace {
void Check(bool condition) {
    if (!condition)
        std::abort();
}

// FUZZ_VERBOSE=1 shows the texts compared, for reading a crash input.
void Show(const char* what, const QString& text) {
    if (std::getenv("FUZZ_VERBOSE"))
        std::fprintf(stderr, "%s [%s]\n", what,
                     qPrintable(QString(text).replace(QChar(0), QStringLiteral("\\0"))));
}

bool HasLoneLineBreak(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            return true;
        if (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))
            return true;
    }
    return false;
}

// An address whose domain is a dot-atom: the local part may hold anything, it is quoted when shown.
bool IsAddress(const QString& address) {
    const qsizetype at = address.lastIndexOf(u'@');
    if (at < 0 || at + 1 == address.size())
        return false;
    for (const QChar c : QStringView(address).sliced(at + 1))
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) &&
            !QStringView(u".-!#$%&'*+/=?^_`{|}~").contains(c))
            return false;
    return true;
}

void CheckList(const std::vector<TMailboxText::TMailbox>& parsed, const TMailAddressPairDynArray& shown) {
    std::vector<TMailboxText::TMailbox> kept;
    for (const TMailboxText::TMailbox& box : parsed)
        if (IsAddress(box.Address))
            kept.push_back(box);
    if (kept.size() != parsed.size())
        return;  // what a lenient reading made of a broken address list need not read back the same
    for (const TMailboxText::TMailbox& box : kept)
        Show("parsed", box.Name + " | " + box.Address);
    for (const IMailAddressPairPtr& pair : shown)
        Show("shown", pair->GetName() + " | " + pair->GetAddress());
    Check(kept.size() == shown.size());
    // A name that only repeats the address is left out of the text; blanks in a name are folding
    // and read back as one.
    for (size_t i = 0; i < kept.size(); ++i) {
        const QString name =
            kept[i].Name.compare(kept[i].Address, Qt::CaseInsensitive) == 0 ? QString() : kept[i].Name;
        Check(shown[i]->GetName().simplified() == name.simplified() &&
              shown[i]->GetAddress() == kept[i].Address);
    }
}

// Encoded words of the subject decode to the subject again. Folding is what the reader removes.
void CheckSubjectRoundTrip(const QString& subject) {
    // A word that only looks encoded joins the words beside it when read: the reader's rule.
    if (subject.contains(u'\r') || subject.contains(u'\n') || subject.contains(QLatin1String("=?")))
        return;
    if (!subject.isValidUtf16())
        return;  // a lone surrogate has no UTF-8 form
    for (const QString& charset : {QStringLiteral("UTF-8"), QStringLiteral("ISO-2022-JP")}) {
        const bool jis = charset != u"UTF-8";
        // Controls (ESC, SO, SI among them) are no text of an ISO-2022-JP header.
        if (jis && std::any_of(subject.begin(), subject.end(), [](QChar c) { return c.unicode() < 0x20; }))
            continue;
        // Each text as its charset holds it: UTF-8 read with the JIS X 0208 mapping fix (the wave
        // dash and its kin), ISO-2022-JP as its codec gives the whole text back.
        const QString expected =
            jis ? TStringUtils::ToUnicode(TStringUtils::UnicodeToAnsi(subject, 50220), 50220)
                : TStringUtils::MappingFixIn(subject, 65001);
        if (expected.contains(QLatin1String("=?")))
            continue;  // characters the charset lacks became "?"
        QString again = QString::fromLatin1(IdCoderHeader::EncodeHeader(subject, u"", 'B', charset, 9));
        again.remove(QStringLiteral("\r\n"));
        Show("subject", subject);
        Show("encoded", again);
        Show("decoded", IdCoderHeader::DecodeHeader(again));
        Check(IdCoderHeader::DecodeHeader(again) == expected);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TEmlMessage message;
    try {
        message = TEmlMessage::Parse(bytes);
    } catch (const EConvertError&) {
        return 0;
    }
    Check(!HasLoneLineBreak(message.Body));
    TImportEMailInfo info;
    info.LoadFromEmlFile(message);
    CheckList(message.To, info.GetRecipientsMailAddressPair());
    CheckList(message.Cc, info.GetCcMailAddressPair());
    CheckList(message.Bcc, info.GetBccMailAddressPair());
    (void)info.GetFromName();
    (void)info.GetFromAddress();
    CheckSubjectRoundTrip(message.Subject);
    return 0;
}
