#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "mail/model/MailData.h"
#include "text/csv/Csv.h"

class TMergeText;

// How the texts of the mails of one build are made from the template: each text a slot, in the order
// mail building expands them, with the template text it expands and what is done to the result.
// Shared by the mails of the build and never changed once made: an edit of the template afterwards
// makes a new one.
class TMergedMailShape {
public:
    enum class TFinish { AsIs, DeleteReturn, DeleteLastReturn, FileSystemName };
    struct TSlot {
        std::shared_ptr<const TMergeText> Text;
        TFinish Finish = TFinish::AsIs;
        bool operator==(const TSlot&) const = default;
    };
    // A list entry (address slot, then name slot) or an attachment (path, then name).
    struct TPair {
        int First = 0;
        int Second = 0;
        bool operator==(const TPair&) const = default;
    };
    struct THeader {
        QString Name;
        int Value = 0;
        bool operator==(const THeader&) const = default;
    };
    enum TList { To, Cc, Bcc };

    // The template text of each slot comes from textOf.
    using TTextOf = std::function<std::shared_ptr<const TMergeText>(const QString& text)>;
    TMergedMailShape(const IMailData& mailTemplate, const TTextOf& textOf);

    bool operator==(const TMergedMailShape&) const = default;

    // What the slot's tags give for the cells, appended; raises as mail building does.
    void ExpandTags(int slot, const TStringDynArray& cells, QStringList& values) const;
    // The slot's text for the values of its tags, value(i) giving tag i's.
    QString Text(int slot, const std::function<QStringView(int)>& value) const;
    int TagCount(int slot) const;
    int SlotCount() const { return int(FSlots.size()); }

    int FromName = 0;
    int FromAddress = 0;
    std::array<std::vector<TPair>, 3> Lists;
    std::vector<TPair> Attached;
    // The template's lines with a name.
    std::vector<THeader> Headers;
    int Subject = 0;
    int Body = 0;

private:
    int Add(const TTextOf& textOf, const QString& text, TFinish finish);

    std::vector<TSlot> FSlots;
};

// A mail built for one CSV row, held compactly: the template's texts are its shape's, shared by the
// mails of the build, and the mail holds only what its row gave: which slots it kept and the values
// of their tags, in one block. Its texts are joined when asked for; nothing of it changes after the
// build, so it may be read from any thread. Its pair and attachment objects are made for each call.
// A setter turns it into a mail of the ordinary kind, held inside.
class TMergedMailData final : public IMailData {
public:
    // Builds one mail: slots are expanded in the shape's order; each slot kept holds its values.
    class TBuilder {
    public:
        TBuilder(std::shared_ptr<const TMergedMailShape> shape, const TStringDynArray& cells);
        // The slot's text for the row, raising as mail building does; kept only when Keep follows.
        QString Expand(int slot);
        void Keep(int slot);
        // Expand and Keep, without joining the text: the mail joins it when read.
        void Take(int slot);
        // The mail at position index of its build; a valid messageTime gives it its Message-Id.
        IMailDataPtr Finish(qint32 index, const QDateTime& messageTime);

    private:
        // The slot's tag values, pending until Keep.
        void ExpandTags(int slot);

        std::shared_ptr<const TMergedMailShape> FShape;
        const TStringDynArray& FCells;
        std::vector<bool> FKept;
        QStringList FValues;
        QStringList FPending;
        int FPendingSlot = -1;
    };

    IMailAddressPairPtr GetFrom() const override;
    void SetFrom(const IMailAddressPairPtr& from) override { Edited().SetFrom(from); }
    TMailAddressPairDynArray GetTo() const override { return List(TMergedMailShape::To); }
    void SetTo(const TMailAddressPairDynArray& to) override { Edited().SetTo(to); }
    TMailAddressPairDynArray GetCc() const override { return List(TMergedMailShape::Cc); }
    void SetCc(const TMailAddressPairDynArray& cc) override { Edited().SetCc(cc); }
    TMailAddressPairDynArray GetBcc() const override { return List(TMergedMailShape::Bcc); }
    void SetBcc(const TMailAddressPairDynArray& bcc) override { Edited().SetBcc(bcc); }
    TMailDataAttachedDynArray GetAttached() const override;
    void SetAttached(const TMailDataAttachedDynArray& attached) override { Edited().SetAttached(attached); }
    QStringList& GetHeader() override { return Edited().GetHeader(); }
    QStringList GetHeader() const override;
    void SetHeader(const QStringList& header) override { Edited().SetHeader(header); }
    QString GetSubject() const override;
    void SetSubject(const QString& subject) override { Edited().SetSubject(subject); }
    QString GetBody() const override;
    void SetBody(const QString& body) override { Edited().SetBody(body); }
    QString GetMessageId() const override;
    void SetMessageId(const QString& messageId) override { Edited().SetMessageId(messageId); }
    QString GetErrorMessage() const override { return FEdited ? FEdited->GetErrorMessage() : QString(); }

    QString GetRecipientsText() const override { return MailData::ToText(GetTo()); }
    void SetRecipientsText(const QString& text) override { Edited().SetRecipientsText(text); }
    void SetCcText(const QString& text) override { Edited().SetCcText(text); }
    QString GetCcText() const override { return MailData::ToText(GetCc()); }
    QString GetBccText() const override { return MailData::ToText(GetBcc()); }
    void SetBccText(const QString& text) override { Edited().SetBccText(text); }

    void AddRecipients(const QString& name, const QString& address) override {
        Edited().AddRecipients(name, address);
    }
    void AddRecipients(const QString& text) override { Edited().AddRecipients(text); }
    void AddCc(const QString& name, const QString& address) override { Edited().AddCc(name, address); }
    void AddCc(const QString& text) override { Edited().AddCc(text); }
    void AddBcc(const QString& name, const QString& address) override { Edited().AddBcc(name, address); }
    void AddBcc(const QString& text) override { Edited().AddBcc(text); }
    void AddAttached(const IMailDataAttachedPtr& attached) override { Edited().AddAttached(attached); }
    void AddHeader(const QString& header, const QString& data) override { Edited().AddHeader(header, data); }

    // What needs the whole mail reads it from its ordinary form (Clone).
    void SaveToIni(TMemIniFile& iniFile, const QString& section) const override {
        Clone()->SaveToIni(iniFile, section);
    }
    void LoadFromIni(const TMemIniFile& iniFile, const QString& section) override {
        Edited().LoadFromIni(iniFile, section);
    }
    void SetMessage(TIdMessage& idMessage, bool requireAttachedFile) const override {
        Clone()->SetMessage(idMessage, requireAttachedFile);
    }
    bool Check() override { return Edited().Check(); }
    bool Equal(const IMailData& other) const override { return Clone()->Equal(other); }
    bool NotEqual(const IMailData& other) const override { return !Equal(other); }
    // The mail of the ordinary kind with the same texts.
    IMailDataPtr Clone() const override;

    QString GetHeaderValue(const QString& name) const override {
        return MailData::HeaderValue(GetHeader(), name);
    }
    QStringList GetLineBreakErrors() const override { return MailData::LineBreakErrors(*this); }

    // Use TBuilder.
    TMergedMailData(std::shared_ptr<const TMergedMailShape> shape, std::unique_ptr<char16_t[]> parts,
                    qint32 index, const QDateTime& messageTime);

private:
    // The block of parts, in 16-bit units: the number of values (two units), the kept bits of the
    // slots, the end of each value in the text (two units each), then the values' text.
    static std::unique_ptr<char16_t[]> Pack(const std::vector<bool>& kept, const QStringList& values);
    static quint32 Word(const char16_t* at) { return quint32(at[0]) | quint32(at[1]) << 16; }
    static qsizetype KeptUnits(int slotCount) { return (slotCount + 15) / 16; }
    qsizetype ValueCount() const { return Word(FParts.get()); }
    const char16_t* Ends() const { return FParts.get() + 2 + KeptUnits(FShape->SlotCount()); }
    quint32 End(qsizetype i) const { return Word(Ends() + 2 * i); }
    const char16_t* Chars() const { return Ends() + 2 * ValueCount(); }
    bool Kept(int slot) const { return (FParts[2 + slot / 16] >> (slot % 16)) & 1; }
    QStringView Value(qsizetype i) const;
    // The index of the slot's first value.
    qsizetype FirstValue(int slot) const;
    QString Text(int slot, qsizetype first) const;
    QString Text(int slot) const { return Text(slot, FirstValue(slot)); }
    QString FromAddress() const;
    TMailAddressPairDynArray List(TMergedMailShape::TList list) const;
    // make(first text, second text) for each kept pair: the list entries or the attachments.
    template <typename T, typename F>
    std::vector<T> KeptPairs(const std::vector<TMergedMailShape::TPair>& pairs, F make) const;
    IMailData& Edited();

    std::shared_ptr<const TMergedMailShape> FShape;
    std::unique_ptr<char16_t[]> FParts;
    QDateTime FMessageTime;
    qint32 FIndex;
    IMailDataPtr FEdited;
};
