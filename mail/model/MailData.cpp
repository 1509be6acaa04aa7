#include "mail/model/MailData.h"

#include <vector>

#include "mail/mime/IdMessage.h"
#include "mail/mime/TextLines.h"
#include "text/ini/CommaText.h"
#include "text/ini/IniFile.h"
#include "text/strings/Utility.h"

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Header lines are "name=value"; the name is the part before the first "=".
qsizetype IndexOfName(const QStringList& lines, const QString& name) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf(u'=');
        // Names match without regard to case and the first match wins. A line without "=" has no
        // name here and is passed over.
        if (eq >= 0 && QStringView(lines[i]).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString JoinLines(const QStringList& lines) {
    // The last line gets its CR LF too, so "a" and "b" become "a", CR LF, "b", CR LF; an empty
    // list gives an empty text.
    QString text;
    for (const QString& line : lines)
        text += line + CrLf;
    return text;
}

// A CR or LF that is not part of a fold (CR LF followed by a blank or TAB).
bool HasLineBreak(const QString& s) {
    // Stricter than HasUnfoldedLineBreak, because a fold counts as well. It is used where folding
    // is not accepted: addresses, header names and the Message-Id.
    return s.contains(u'\r') || s.contains(u'\n');
}

QString Unsendable(const QString& what) {
    return what + QStringLiteral("に改行が含まれているため、このメールは送信できません。");
}

QList<TIdEmailAddressItem> Items(const TMailAddressPairDynArray& pairs) {
    QList<TIdEmailAddressItem> items;
    items.reserve(qsizetype(pairs.size()));
    // Each pointer is dereferenced without a test, so the lists must not hold null pairs.
    for (const IMailAddressPairPtr& pair : pairs)
        items.append({pair->GetName(), pair->GetAddress()});
    return items;
}

void CheckPair(const IMailAddressPair& pair, const QString& place, QStringList& errors) {
    // A name may be folded, an address may not. A pair with both at fault adds two messages; the
    // one about the name quotes the address to show which pair is meant.
    if (TTextLines::HasUnfoldedLineBreak(pair.GetName()))
        errors += Unsendable(QStringLiteral("%1「%2」の名前").arg(place, pair.GetAddress()));
    if (HasLineBreak(pair.GetAddress()))
        errors += Unsendable(QStringLiteral("%1のメールアドレス").arg(place));
}

// The numbered keys of one list in the INI section: "<Prefix>Count" and "<Prefix><Field><i>".
struct TIniList {
    const char* Prefix;
    // Must list each field written through Key, since DeleteStale cleans up only these.
    std::vector<const char*> Fields;

    QString CountKey() const { return QLatin1String(Prefix) + QStringLiteral("Count"); }
    QString Key(const char* field, int i) const {
        // Prefix "Cc", field "Address" and index 0 give "CcAddress0"; numbering starts at 0.
        return QLatin1String(Prefix) + QLatin1String(field) + QString::number(i);
    }

    // A count bounded by the keys the section holds; missing, non-numeric or negative reads as 0.
    int ReadCount(const TMemIniFile& ini, const QString& section) const {
        const int count = ini.ReadInteger(section, CountKey(), 0);
        // Keeps a damaged count from causing a huge loop: a count of 1000000 in a section of 12
        // keys reads as 12. The bound may still exceed the real number of entries, so the loaders
        // skip indexes whose main key is empty.
        return qBound(0, count, int(ini.ReadSection(section).size()));
    }

    void WriteCount(TMemIniFile& ini, const QString& section, int count) const {
        ini.WriteInteger(section, CountKey(), count);
        // When a list shrinks from 5 entries to 2, the keys numbered 2 to 4 go; otherwise they
        // would stay in the section beside the new count.
        DeleteStale(ini, section, count);
    }

    // Removes the numbered keys of entries at or past count, left from a longer list.
    void DeleteStale(TMemIniFile& ini, const QString& section, int count) const {
        for (const char* field : Fields)
            ini.DeleteNumberedKeys(section, QLatin1String(Prefix) + QLatin1String(field), count);
    }
};

// These prefixes and field names are the stored key names. Changing one makes the entries in
// existing sections unreadable.
const TIniList ToList{"To", {"Name", "Address"}};
const TIniList CcList{"Cc", {"Name", "Address"}};
const TIniList BccList{"Bcc", {"Name", "Address"}};
const TIniList AttachedList{"Attached", {"Path", "Name", "ContentType"}};

class TMailData final : public IMailData {
public:
    TMailData() : FFrom(EMail::CreateMailAddressPair(QString(), QString())) {}

    IMailAddressPairPtr GetFrom() const override { return FFrom; }
    void SetFrom(const IMailAddressPairPtr& from) override { FFrom = from; }
    TMailAddressPairDynArray GetTo() const override { return FTo; }
    void SetTo(const TMailAddressPairDynArray& to) override { FTo = to; }
    TMailAddressPairDynArray GetCc() const override { return FCc; }
    void SetCc(const TMailAddressPairDynArray& cc) override { FCc = cc; }
    TMailAddressPairDynArray GetBcc() const override { return FBcc; }
    void SetBcc(const TMailAddressPairDynArray& bcc) override { FBcc = bcc; }
    TMailDataAttachedDynArray GetAttached() const override { return FAttached; }
    void SetAttached(const TMailDataAttachedDynArray& attached) override { FAttached = attached; }
    QStringList& GetHeader() override { return FHeader; }
    QStringList GetHeader() const override { return FHeader; }
    void SetHeader(const QStringList& header) override { FHeader = header; }
    QString GetSubject() const override { return FSubject; }
    void SetSubject(const QString& subject) override { FSubject = subject; }
    QString GetBody() const override { return FBody; }
    void SetBody(const QString& body) override { FBody = body; }
    QString GetMessageId() const override { return FMessageId; }
    void SetMessageId(const QString& messageId) override { FMessageId = messageId; }
    QString GetErrorMessage() const override { return FErrorMessage; }

    QString GetRecipientsText() const override { return MailData::ToText(FTo); }
    void SetRecipientsText(const QString& text) override { FTo = MailData::ToMailAddressList(text); }
    void SetCcText(const QString& text) override { FCc = MailData::ToMailAddressList(text); }
    QString GetCcText() const override { return MailData::ToText(FCc); }
    QString GetBccText() const override { return MailData::ToText(FBcc); }
    void SetBccText(const QString& text) override { FBcc = MailData::ToMailAddressList(text); }

    void AddRecipients(const QString& name, const QString& address) override {
        FTo.push_back(EMail::CreateMailAddressPair(name, address));
    }
    void AddRecipients(const QString& text) override { FTo.push_back(EMail::CreateMailAddressPair(text)); }
    void AddCc(const QString& name, const QString& address) override {
        FCc.push_back(EMail::CreateMailAddressPair(name, address));
    }
    void AddCc(const QString& text) override { FCc.push_back(EMail::CreateMailAddressPair(text)); }
    void AddBcc(const QString& name, const QString& address) override {
        FBcc.push_back(EMail::CreateMailAddressPair(name, address));
    }
    void AddBcc(const QString& text) override { FBcc.push_back(EMail::CreateMailAddressPair(text)); }
    void AddAttached(const IMailDataAttachedPtr& attached) override { FAttached.push_back(attached); }
    void AddHeader(const QString& header, const QString& data) override {
        MailData::SetHeaderLine(FHeader, header, data);
    }

    void SaveToIni(TMemIniFile& ini, const QString& section) const override;
    void SetMessage(TIdMessage& idMessage, bool requireAttachedFile) const override;
    void LoadFromIni(const TMemIniFile& ini, const QString& section) override;

    bool Check() override;
    bool Equal(const IMailData& other) const override;
    bool NotEqual(const IMailData& other) const override { return !Equal(other); }
    IMailDataPtr Clone() const override;

    QString GetHeaderValue(const QString& name) const override {
        return MailData::HeaderValue(FHeader, name);
    }
    QStringList GetLineBreakErrors() const override { return MailData::LineBreakErrors(*this); }

private:
    static void SavePairs(TMemIniFile& ini, const QString& section, const TIniList& list,
                          const TMailAddressPairDynArray& pairs);
    static void LoadPairs(const TMemIniFile& ini, const QString& section, const TIniList& list,
                          TMailAddressPairDynArray& pairs);

    // Never null after construction. Saving, loading, checking, comparing and cloning all
    // dereference it untested, so SetFrom must be given a real pair.
    IMailAddressPairPtr FFrom;
    TMailAddressPairDynArray FTo;
    TMailAddressPairDynArray FCc;
    TMailAddressPairDynArray FBcc;
    TMailDataAttachedDynArray FAttached;
    QStringList FHeader;
    QString FSubject;
    QString FBody;
    // Written by Check and copied by Clone; it is neither stored in the INI file nor compared by
    // Equal.
    QString FErrorMessage;
    QString FMessageId;
};

void TMailData::SavePairs(TMemIniFile& ini, const QString& section, const TIniList& list,
                          const TMailAddressPairDynArray& pairs) {
    // Also clears the keys of a longer list saved earlier; the loop then overwrites the indexes
    // below the count.
    list.WriteCount(ini, section, int(pairs.size()));
    for (int i = 0; i < int(pairs.size()); ++i) {
        ini.WriteString(section, list.Key("Name", i), pairs[i]->GetName());
        ini.WriteString(section, list.Key("Address", i), pairs[i]->GetAddress());
    }
}

// Key names and value encoding must stay in step with LoadFromIni, which reads them back.
void TMailData::SaveToIni(TMemIniFile& ini, const QString& section) const {
    ini.WriteString(section, QStringLiteral("FromName"), FFrom->GetName());
    ini.WriteString(section, QStringLiteral("FromAddress"), FFrom->GetAddress());
    SavePairs(ini, section, ToList, FTo);
    SavePairs(ini, section, CcList, FCc);
    SavePairs(ini, section, BccList, FBcc);
    AttachedList.WriteCount(ini, section, int(FAttached.size()));
    for (int i = 0; i < int(FAttached.size()); ++i) {
        ini.WriteString(section, AttachedList.Key("Path", i), FAttached[i]->GetPath());
        ini.WriteString(section, AttachedList.Key("Name", i), FAttached[i]->GetName());
        ini.WriteString(section, AttachedList.Key("ContentType", i), FAttached[i]->GetContentType());
    }
    // Subject, body and headers may span several lines, so each is packed as comma text into a
    // single value.
    ini.WriteString(section, QStringLiteral("Subject"), CommaText::Join(TUtility::SplitLine(FSubject)));
    ini.WriteString(section, QStringLiteral("Body"), CommaText::Join(TUtility::SplitLine(FBody)));
    ini.WriteString(section, QStringLiteral("Header"), CommaText::Join(FHeader));
    ini.WriteString(section, QStringLiteral("MessageID"), FMessageId);
}

void TMailData::LoadPairs(const TMemIniFile& ini, const QString& section, const TIniList& list,
                          TMailAddressPairDynArray& pairs) {
    pairs.clear();
    const int count = list.ReadCount(ini, section);
    for (int i = 0; i < count; ++i) {
        const QString address = ini.ReadString(section, list.Key("Address", i), QString());
        // An entry without an address is dropped and reading goes on, so a gap in the numbering
        // does not hide later entries.
        if (!address.isEmpty())
            pairs.push_back(EMail::CreateMailAddressPair(
                ini.ReadString(section, list.Key("Name", i), QString()), address));
    }
}

void TMailData::LoadFromIni(const TMemIniFile& ini, const QString& section) {
    auto read = [&](const QString& key) { return ini.ReadString(section, key, QString()); };
    FFrom->SetName(read(QStringLiteral("FromName")));
    FFrom->SetAddress(read(QStringLiteral("FromAddress")));
    if (ini.ValueExists(section, ToList.CountKey())) {
        LoadPairs(ini, section, ToList, FTo);
    } else {  // the older single-recipient form
        FTo.clear();
        AddRecipients(read(QStringLiteral("ToName")), read(QStringLiteral("ToAddress")));
    }
    LoadPairs(ini, section, CcList, FCc);
    LoadPairs(ini, section, BccList, FBcc);
    FAttached.clear();
    const int attachedCount = AttachedList.ReadCount(ini, section);
    for (int i = 0; i < attachedCount; ++i) {
        const QString path = read(AttachedList.Key("Path", i));
        if (!path.isEmpty())
            FAttached.push_back(EMail::CreateMailDataAttached(path, read(AttachedList.Key("Name", i)),
                                                              read(AttachedList.Key("ContentType", i))));
    }
    FSubject = TTextLines::TrimRightControls(JoinLines(CommaText::Split(read(QStringLiteral("Subject")))));
    FBody = JoinLines(CommaText::Split(read(QStringLiteral("Body"))));
    const QStringList header = CommaText::Split(read(QStringLiteral("Header")));
    for (const QString& item : header) {
        const qsizetype eq = item.indexOf(u'=');
        if (eq > 0)  // an item without "=" or without a name is no header
            AddHeader(item.left(eq), MailData::HeaderValue(header, item.left(eq)));
    }
    FMessageId = read(QStringLiteral("MessageID"));
}

// Tests only that a sender address and at least one recipient entry exist, not how the addresses
// are written. Both messages can appear, one per line, and each call starts afresh.
bool TMailData::Check() {
    FErrorMessage.clear();
    if (FFrom->GetAddress().isEmpty())
        FErrorMessage = QStringLiteral("差出人のメールアドレスが設定されていません。");
    if (FTo.empty()) {
        if (!FErrorMessage.isEmpty())
            FErrorMessage += u'\n';
        FErrorMessage += QStringLiteral("宛先のメールアドレスが設定されていません。");
    }
    return FErrorMessage.isEmpty();
}

bool TMailData::Equal(const IMailData& other) const {
    return FFrom->Equal(*other.GetFrom()) && EMail::Equal(FTo, other.GetTo()) &&
           FSubject == other.GetSubject() && FBody == other.GetBody() && EMail::Equal(FCc, other.GetCc()) &&
           EMail::Equal(FBcc, other.GetBcc()) && EMail::Equal(FAttached, other.GetAttached()) &&
           JoinLines(FHeader) == JoinLines(other.GetHeader()) && FMessageId == other.GetMessageId();
}

IMailDataPtr TMailData::Clone() const {
    auto clone = std::make_shared<TMailData>();
    // The pairs and attachments are cloned one by one, because copying the pointers would let
    // edits to the clone reach this mail. The strings and the header list are values, so
    // assignment is enough.
    clone->FFrom = FFrom->Clone();
    clone->FTo = MailAddressPairDynArray::Clone(FTo);
    clone->FCc = MailAddressPairDynArray::Clone(FCc);
    clone->FBcc = MailAddressPairDynArray::Clone(FBcc);
    clone->FAttached = MailDataAttachedDynArray::Clone(FAttached);
    clone->FHeader = FHeader;
    clone->FSubject = FSubject;
    clone->FBody = FBody;
    clone->FErrorMessage = FErrorMessage;
    clone->FMessageId = FMessageId;
    return clone;
}

void TMailData::SetMessage(TIdMessage& idMessage, bool requireAttachedFile) const {
    // The sender and the recipient lists replace what the message held, while attachments are
    // added to MessageParts, so parts already there stay.
    idMessage.From = {FFrom->GetName(), FFrom->GetAddress()};
    idMessage.Recipients = Items(FTo);
    idMessage.CCList = Items(FCc);
    idMessage.BccList = Items(FBcc);
    // The part is filled by position and must follow the field order of TIdMessagePart: the path
    // is the file to read, the name is what it is sent under.
    if (requireAttachedFile)
        for (const IMailDataAttachedPtr& file : FAttached)
            idMessage.MessageParts.push_back({true, QStringLiteral("application/octet-stream;"), QString(),
                                              QString(), QString(), QString(), file->GetPath(),
                                              file->GetName()});
    idMessage.Subject = FSubject;
    idMessage.Body = FBody;
    // Removes headers left from an earlier use of the same message object.
    idMessage.ClearExtraHeaders();
    // Of several lines with one name the first value is used for all. A line without "=" counts as
    // a name with no value of its own, and an empty value makes SetExtraHeader write nothing.
    for (const QString& line : FHeader)
        if (const QString name = line.section(u'=', 0, 0); !name.isEmpty())
            idMessage.SetExtraHeader(name, GetHeaderValue(name));
    // Set last, so that it replaces a "Message-Id" line among the extra headers.
    if (!FMessageId.isEmpty())
        idMessage.SetExtraHeader(QStringLiteral("Message-Id"), FMessageId);
}

}  // namespace

// The class is local to this file, so other code obtains a new mail here. It starts with an empty
// sender pair and empty lists.
IMailDataPtr EMail::CreateMailData() {
    return std::make_shared<TMailData>();
}

void MailData::SetHeaderLine(QStringList& lines, const QString& name, const QString& value) {
    const qsizetype i = IndexOfName(lines, name);
    if (value.isEmpty()) {
        if (i >= 0)
            lines.removeAt(i);
    } else if (i >= 0) {
        lines[i] = name + u'=' + value;
    } else {
        lines += name + u'=' + value;
    }
}

QString MailData::HeaderValue(const QStringList& lines, const QString& name) {
    const qsizetype i = IndexOfName(lines, name);
    return i < 0 ? QString() : lines[i].mid(lines[i].indexOf(u'=') + 1);
}

QStringList MailData::LineBreakErrors(const IMailData& mail) {
    QStringList errors;
    CheckPair(*mail.GetFrom(), QStringLiteral("差出人(FROM)"), errors);
    for (const IMailAddressPairPtr& pair : mail.GetTo())
        CheckPair(*pair, QStringLiteral("宛先(TO)"), errors);
    for (const IMailAddressPairPtr& pair : mail.GetCc())
        CheckPair(*pair, QStringLiteral("CC"), errors);
    for (const IMailAddressPairPtr& pair : mail.GetBcc())
        CheckPair(*pair, QStringLiteral("BCC"), errors);
    if (TTextLines::HasUnfoldedLineBreak(mail.GetSubject()))
        errors += Unsendable(QStringLiteral("件名"));
    for (const QString& line : mail.GetHeader()) {
        const qsizetype eq = line.indexOf(u'=');
        const QString name = eq < 0 ? line : line.left(eq);
        if (HasLineBreak(name))
            errors += Unsendable(QStringLiteral("追加ヘッダーの名前"));
        else if (eq >= 0 && TTextLines::HasUnfoldedLineBreak(line.mid(eq + 1)))
            errors += Unsendable(QStringLiteral("追加ヘッダー「%1」の値").arg(name));
    }
    if (HasLineBreak(mail.GetMessageId()))
        errors += Unsendable(QStringLiteral("Message-Id "));
    return errors;
}
