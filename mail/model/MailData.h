#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

#include "mail/model/MailAddressPair.h"
#include "mail/model/MailDataAttached.h"

class TIdMessage;
class TMemIniFile;

// One mail: the template of a project (its texts hold merge tags) or a mail built from it for one CSV
// row. Objects are shared through IMailDataPtr and made by EMail::CreateMailData; the mails built for
// rows are made by mail building, held compactly and never changed by it (their getters give new pair
// and attachment objects: a change goes through the setters).
class IMailData;
using IMailDataPtr = std::shared_ptr<IMailData>;

class IMailData {
public:
    virtual ~IMailData() = default;

    // The sender pair object itself is shared, not copied.
    virtual IMailAddressPairPtr GetFrom() const = 0;
    virtual void SetFrom(const IMailAddressPairPtr& from) = 0;
    // The lists are handed over without cloning their elements: the pair objects are then shared.
    virtual TMailAddressPairDynArray GetTo() const = 0;
    virtual void SetTo(const TMailAddressPairDynArray& to) = 0;
    virtual TMailAddressPairDynArray GetCc() const = 0;
    virtual void SetCc(const TMailAddressPairDynArray& cc) = 0;
    virtual TMailAddressPairDynArray GetBcc() const = 0;
    virtual void SetBcc(const TMailAddressPairDynArray& bcc) = 0;
    virtual TMailDataAttachedDynArray GetAttached() const = 0;
    virtual void SetAttached(const TMailDataAttachedDynArray& attached) = 0;
    // The extra header lines, each "name=value"; the non-const GetHeader gives the held list itself.
    virtual QStringList& GetHeader() = 0;
    virtual QStringList GetHeader() const = 0;
    virtual void SetHeader(const QStringList& header) = 0;
    virtual QString GetSubject() const = 0;
    virtual void SetSubject(const QString& subject) = 0;
    // Lines separated by CR LF.
    virtual QString GetBody() const = 0;
    virtual void SetBody(const QString& body) = 0;
    // Empty: no Message-Id is sent.
    virtual QString GetMessageId() const = 0;
    virtual void SetMessageId(const QString& messageId) = 0;
    // The text left by the last Check.
    virtual QString GetErrorMessage() const = 0;

    // The lists as address-list texts, and replaced by the pairs parsed from one.
    virtual QString GetRecipientsText() const = 0;
    virtual void SetRecipientsText(const QString& text) = 0;
    virtual void SetCcText(const QString& text) = 0;
    virtual QString GetCcText() const = 0;
    virtual QString GetBccText() const = 0;
    virtual void SetBccText(const QString& text) = 0;

    // Append a new pair; the one-argument forms parse a mailbox text.
    virtual void AddRecipients(const QString& name, const QString& address) = 0;
    virtual void AddRecipients(const QString& text) = 0;
    virtual void AddCc(const QString& name, const QString& address) = 0;
    virtual void AddCc(const QString& text) = 0;
    virtual void AddBcc(const QString& name, const QString& address) = 0;
    virtual void AddBcc(const QString& text) = 0;
    // Appends the object itself (shared, not cloned).
    virtual void AddAttached(const IMailDataAttachedPtr& attached) = 0;
    // Sets the line of the header name (names match without regard to case); an empty value removes it.
    virtual void AddHeader(const QString& header, const QString& data) = 0;

    virtual void SaveToIni(TMemIniFile& iniFile, const QString& section) const = 0;
    virtual void LoadFromIni(const TMemIniFile& iniFile, const QString& section) = 0;

    // Fills the outgoing message with the mail as it stands: sender, the To, Cc and Bcc lists
    // (replaced), subject, body, the extra headers (replaced; the first value of each name, lines
    // without a name left out) and the Message-Id when there is one; with requireAttachedFile, one
    // file part per attachment. The texts are not converted for a code page: the preview reads them
    // so, and the sender converts them after this.
    virtual void SetMessage(TIdMessage& idMessage, bool requireAttachedFile) const = 0;
    // False, with the reason in GetErrorMessage, when the sender address or the To list is empty.
    virtual bool Check() = 0;
    // Every field but the error text, compared exactly.
    virtual bool Equal(const IMailData& other) const = 0;
    virtual bool NotEqual(const IMailData& other) const = 0;
    virtual IMailDataPtr Clone() const = 0;

    // The value of the first header line of that name (without regard to case); empty when none.
    virtual QString GetHeaderValue(const QString& name) const = 0;
    // One message per header text that would break the message's header: a CR or LF that is not
    // folding (CR LF followed by a blank or TAB) in a name, the subject, a header name or value, the
    // message id, and any CR or LF in an address. A mail with problems must not be sent.
    virtual QStringList GetLineBreakErrors() const = 0;
};

// A mail built for a CSV row travels with that row's index; -1 stands for no row (the test mail).
using TRowMailData = std::pair<qint32, IMailDataPtr>;

namespace EMail {
// A new empty mail: sender with empty name and address, empty lists and texts.
IMailDataPtr CreateMailData();
}  // namespace EMail

namespace MailData {
// AddHeader on a list of "name=value" lines.
void SetHeaderLine(QStringList& lines, const QString& name, const QString& value);
// GetHeaderValue on a list of "name=value" lines.
QString HeaderValue(const QStringList& lines, const QString& name);
// GetLineBreakErrors from the mail's getters.
QStringList LineBreakErrors(const IMailData& mail);
}  // namespace MailData
