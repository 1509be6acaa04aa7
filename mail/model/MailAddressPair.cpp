#include "mail/model/MailAddressPair.h"

#include <QStringList>

#include "mail/mime/MailboxText.h"
#include "mail/model/SharedArray.h"
#include "text/strings/Utility.h"

namespace {

class TMailAddressPair final : public IMailAddressPair {
public:
    TMailAddressPair(QString name, QString address) : FName(std::move(name)), FAddress(std::move(address)) {}
    explicit TMailAddressPair(const QString& text) { SetText(text); }

    QString GetAddress() const override { return FAddress; }
    QString GetName() const override { return FName; }
    void SetAddress(const QString& address) override { FAddress = address; }
    void SetName(const QString& name) override { FName = name; }
    QString GetText() const override { return TMailboxText::Print(FName, FAddress); }
    void SetText(const QString& text) override {
        TMailboxText::TMailbox mailbox = TMailboxText::Parse(text);
        FName = std::move(mailbox.Name);
        FAddress = std::move(mailbox.Address);
    }
    IMailAddressPairPtr Clone() const override { return std::make_shared<TMailAddressPair>(FName, FAddress); }
    bool Equal(const IMailAddressPair& other) const override {
        // Reads the other side through its getters, so any IMailAddressPair can be compared, not
        // just this class.
        return FName == other.GetName() && FAddress == other.GetAddress();
    }
    bool NotEqual(const IMailAddressPair& other) const override { return !Equal(other); }

private:
    QString FName;
    QString FAddress;
};

}  // namespace

IMailAddressPairPtr EMail::CreateMailAddressPair(const QString& name, const QString& address) {
    return std::make_shared<TMailAddressPair>(name, address);
}

IMailAddressPairPtr EMail::CreateMailAddressPair(const QString& text) {
    return std::make_shared<TMailAddressPair>(text);
}

bool EMail::Equal(const TMailAddressPairDynArray& left, const TMailAddressPairDynArray& right) {
    return SharedArray::Equal(left, right);
}

QString MailData::ToText(const TMailAddressPairDynArray& pairs) {
    return MailAddressPair::ToCommaText(pairs, QStringLiteral(", "));
}

TMailAddressPairDynArray MailData::ToMailAddressList(const QString& text) {
    TMailAddressPairDynArray result;
    // Each parsed mailbox becomes one pair: the text "B, A" <x>; y, with the quotes around the
    // name, gives name "B, A" with address x, then an empty name with address y.
    for (const TMailboxText::TMailbox& mailbox : TMailboxText::ParseList(text))
        result.push_back(EMail::CreateMailAddressPair(mailbox.Name, mailbox.Address));
    return result;
}

QString MailAddressPair::ToCommaText(const TMailAddressPairDynArray& pairs) {
    return MailData::ToText(pairs);
}

QString MailAddressPair::ToCommaText(const TMailAddressPairDynArray& pairs, const QString& separator) {
    QStringList texts;
    texts.reserve(qsizetype(pairs.size()));
    for (const IMailAddressPairPtr& pair : pairs)
        texts += pair->GetText();
    // A lone comma is widened to comma and blank; any other separator is used as it stands.
    return TUtility::Join(texts, separator == u"," ? QStringLiteral(", ") : separator);
}

TMailAddressPairDynArray MailAddressPairDynArray::Clone(const TMailAddressPairDynArray& pairs) {
    return SharedArray::Clone(pairs);
}

int TMailAddressPairDynArrayComparer::Compare(const TMailAddressPairDynArray& left,
                                              const TMailAddressPairDynArray& right) {
    return SharedArray::Compare(left, right, [](const IMailAddressPair& l, const IMailAddressPair& r) {
        if (l.Equal(r))
            return 0;
        // Reached only for pairs that differ. The comparison is case-sensitive by character code,
        // so "B" comes before "a"; the address decides only between identical names.
        const int byName = l.GetName().compare(r.GetName());
        return byName != 0 ? byName : l.GetAddress().compare(r.GetAddress());
    });
}
