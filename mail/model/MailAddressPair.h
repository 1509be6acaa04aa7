#pragma once

#include <QString>
#include <memory>
#include <vector>

// A display name with a mail address. Objects are shared through IMailAddressPairPtr and made only by
// EMail::CreateMailAddressPair.
class IMailAddressPair;
using IMailAddressPairPtr = std::shared_ptr<IMailAddressPair>;
using TMailAddressPairDynArray = std::vector<IMailAddressPairPtr>;

class IMailAddressPair {
public:
    virtual ~IMailAddressPair() = default;

    virtual QString GetAddress() const = 0;
    virtual QString GetName() const = 0;
    virtual void SetAddress(const QString& address) = 0;
    virtual void SetName(const QString& name) = 0;
    // The mailbox text (RFC 5322), as shown and as read back.
    virtual QString GetText() const = 0;
    virtual void SetText(const QString& text) = 0;
    virtual IMailAddressPairPtr Clone() const = 0;
    // Names, then addresses, compared exactly.
    virtual bool Equal(const IMailAddressPair& other) const = 0;
    virtual bool NotEqual(const IMailAddressPair& other) const = 0;
};

namespace EMail {
IMailAddressPairPtr CreateMailAddressPair(const QString& name, const QString& address);
IMailAddressPairPtr CreateMailAddressPair(const QString& text);
// Same length and each element Equal to the one at the same index.
bool Equal(const TMailAddressPairDynArray& left, const TMailAddressPairDynArray& right);
}  // namespace EMail

namespace MailData {
// The address-list text: every mailbox text joined with ", ".
QString ToText(const TMailAddressPairDynArray& pairs);
// The pairs of an address-list text, in order.
TMailAddressPairDynArray ToMailAddressList(const QString& text);
}  // namespace MailData

namespace MailAddressPair {
QString ToCommaText(const TMailAddressPairDynArray& pairs);
// With "," the same as the one-argument form; otherwise the mailbox texts joined with the separator.
QString ToCommaText(const TMailAddressPairDynArray& pairs, const QString& separator);
}  // namespace MailAddressPair

namespace MailAddressPairDynArray {
// A new array of element-wise clones.
TMailAddressPairDynArray Clone(const TMailAddressPairDynArray& pairs);
}  // namespace MailAddressPairDynArray

class TMailAddressPairDynArrayComparer {
public:
    // The shorter array first; for equal lengths the first pair that differs decides by its name, then
    // its address (ordinal).
    static int Compare(const TMailAddressPairDynArray& left, const TMailAddressPairDynArray& right);
};
