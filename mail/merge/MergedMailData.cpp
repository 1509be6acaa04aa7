#include "mail/merge/MergedMailData.h"

#include <algorithm>
#include <utility>

#include "mail/merge/MergeText.h"
#include "mail/model/MailUtils.h"
#include "text/strings/Utility.h"

namespace {

QString Finished(TMergedMailShape::TFinish finish, const QString& text) {
    switch (finish) {
        case TMergedMailShape::TFinish::DeleteReturn:
            return TUtility::DeleteReturn(text);
        case TMergedMailShape::TFinish::DeleteLastReturn:
            return TUtility::DeleteLastReturn(text);
        case TMergedMailShape::TFinish::FileSystemName:
            return TUtility::ConvertFileSystemName(TUtility::DeleteReturn(text));
        case TMergedMailShape::TFinish::AsIs:
            break;
    }
    return text;
}

}  // namespace

TMergedMailShape::TMergedMailShape(const IMailData& mailTemplate, const TTextOf& textOf) {
    const IMailAddressPairPtr from = mailTemplate.GetFrom();
    FromName = Add(textOf, from->GetName(), TFinish::DeleteReturn);
    FromAddress = Add(textOf, from->GetAddress(), TFinish::DeleteReturn);
    const TMailAddressPairDynArray lists[] = {mailTemplate.GetTo(), mailTemplate.GetCc(),
                                              mailTemplate.GetBcc()};
    for (size_t list = 0; list < Lists.size(); ++list) {
        for (const IMailAddressPairPtr& pair : lists[list]) {
            const int address = Add(textOf, pair->GetAddress(), TFinish::DeleteLastReturn);
            Lists[list].push_back({address, Add(textOf, pair->GetName(), TFinish::DeleteLastReturn)});
        }
    }
    for (const IMailDataAttachedPtr& file : mailTemplate.GetAttached()) {
        const int path = Add(textOf, file->GetPath(), TFinish::DeleteReturn);
        Attached.push_back({path, Add(textOf, file->GetName(), TFinish::FileSystemName)});
    }
    for (const QString& line : mailTemplate.GetHeader()) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0)  // a line without a name is no header
            Headers.push_back({line.left(eq), Add(textOf, line.mid(eq + 1), TFinish::AsIs)});
    }
    Subject = Add(textOf, mailTemplate.GetSubject(), TFinish::DeleteReturn);
    Body = Add(textOf, mailTemplate.GetBody(), TFinish::AsIs);
}

int TMergedMailShape::Add(const TTextOf& textOf, const QString& text, TFinish finish) {
    FSlots.push_back({textOf(text), finish});
    return int(FSlots.size()) - 1;
}

void TMergedMailShape::ExpandTags(int slot, const TStringDynArray& cells, QStringList& values) const {
    FSlots[size_t(slot)].Text->ExpandTags(cells, values);
}

QString TMergedMailShape::Text(int slot, const std::function<QStringView(int)>& value) const {
    const TSlot& s = FSlots[size_t(slot)];
    return Finished(s.Finish, s.Text->Join(value));
}

int TMergedMailShape::TagCount(int slot) const {
    return FSlots[size_t(slot)].Text->TagCount();
}

TMergedMailData::TBuilder::TBuilder(std::shared_ptr<const TMergedMailShape> shape,
                                    const TStringDynArray& cells)
    : FShape(std::move(shape)), FCells(cells), FKept(size_t(FShape->SlotCount())) {}

void TMergedMailData::TBuilder::ExpandTags(int slot) {
    FPending.clear();
    FPendingSlot = slot;
    FShape->ExpandTags(slot, FCells, FPending);
}

QString TMergedMailData::TBuilder::Expand(int slot) {
    ExpandTags(slot);
    return FShape->Text(slot, [this](int i) { return QStringView(FPending[i]); });
}

void TMergedMailData::TBuilder::Keep(int slot) {
    Q_ASSERT(slot == FPendingSlot);
    FKept[size_t(slot)] = true;
    FValues += std::exchange(FPending, {});
    FPendingSlot = -1;
}

void TMergedMailData::TBuilder::Take(int slot) {
    ExpandTags(slot);
    Keep(slot);
}

IMailDataPtr TMergedMailData::TBuilder::Finish(qint32 index, const QDateTime& messageTime) {
    return std::make_shared<TMergedMailData>(FShape, Pack(FKept, FValues), index, messageTime);
}

TMergedMailData::TMergedMailData(std::shared_ptr<const TMergedMailShape> shape,
                                 std::unique_ptr<char16_t[]> parts, qint32 index,
                                 const QDateTime& messageTime)
    : FShape(std::move(shape)), FParts(std::move(parts)), FMessageTime(messageTime), FIndex(index) {}

std::unique_ptr<char16_t[]> TMergedMailData::Pack(const std::vector<bool>& kept, const QStringList& values) {
    qsizetype chars = 0;
    for (const QString& value : values)
        chars += value.size();
    const qsizetype keptUnits = KeptUnits(int(kept.size()));
    auto parts = std::make_unique<char16_t[]>(size_t(2 + keptUnits + 2 * values.size() + chars));  // zeroed
    const auto putWord = [](char16_t* at, qsizetype word) {
        at[0] = char16_t(word & 0xFFFF);
        at[1] = char16_t(quint32(word) >> 16);
    };
    putWord(parts.get(), values.size());
    for (size_t slot = 0; slot < kept.size(); ++slot) {
        if (kept[slot])
            parts[2 + slot / 16] |= char16_t(1u << (slot % 16));
    }
    char16_t* ends = parts.get() + 2 + keptUnits;
    char16_t* text = ends + 2 * values.size();
    qsizetype end = 0;
    for (qsizetype i = 0; i < values.size(); ++i) {
        std::copy_n(values[i].utf16(), values[i].size(), text + end);
        end += values[i].size();
        putWord(ends + 2 * i, end);
    }
    return parts;
}

QStringView TMergedMailData::Value(qsizetype i) const {
    const quint32 start = i == 0 ? 0 : End(i - 1);
    return QStringView(Chars() + start, qsizetype(End(i) - start));
}

qsizetype TMergedMailData::FirstValue(int slot) const {
    qsizetype first = 0;
    for (int s = 0; s < slot; ++s) {
        if (Kept(s))
            first += FShape->TagCount(s);
    }
    return first;
}

QString TMergedMailData::Text(int slot, qsizetype first) const {
    return FShape->Text(slot, [this, first](int i) { return Value(first + i); });
}

template <typename T, typename F>
std::vector<T> TMergedMailData::KeptPairs(const std::vector<TMergedMailShape::TPair>& pairs, F make) const {
    std::vector<T> made;
    if (pairs.empty())
        return made;
    // The pairs' slots follow one another: first, then second.
    qsizetype first = FirstValue(pairs.front().First);
    for (const TMergedMailShape::TPair& pair : pairs) {
        if (!Kept(pair.First))
            continue;
        const QString text = Text(pair.First, first);
        first += FShape->TagCount(pair.First);
        made.push_back(make(text, Text(pair.Second, first)));
        first += FShape->TagCount(pair.Second);
    }
    return made;
}

QString TMergedMailData::FromAddress() const {
    return Kept(FShape->FromAddress) ? Text(FShape->FromAddress) : QString();
}

IMailAddressPairPtr TMergedMailData::GetFrom() const {
    if (FEdited)
        return FEdited->GetFrom();
    return EMail::CreateMailAddressPair(Text(FShape->FromName), FromAddress());
}

TMailAddressPairDynArray TMergedMailData::List(TMergedMailShape::TList list) const {
    if (FEdited) {
        switch (list) {
            case TMergedMailShape::To:
                return FEdited->GetTo();
            case TMergedMailShape::Cc:
                return FEdited->GetCc();
            case TMergedMailShape::Bcc:
                return FEdited->GetBcc();
        }
    }
    return KeptPairs<IMailAddressPairPtr>(FShape->Lists[size_t(list)],
                                          [](const QString& address, const QString& name) {
                                              return EMail::CreateMailAddressPair(name, address);
                                          });
}

TMailDataAttachedDynArray TMergedMailData::GetAttached() const {
    if (FEdited)
        return FEdited->GetAttached();
    return KeptPairs<IMailDataAttachedPtr>(FShape->Attached, [](const QString& path, const QString& name) {
        return EMail::CreateMailDataAttached(path, name);
    });
}

QStringList TMergedMailData::GetHeader() const {
    if (FEdited)
        return std::as_const(*FEdited).GetHeader();
    QStringList lines;
    if (FShape->Headers.empty())
        return lines;
    qsizetype first = FirstValue(FShape->Headers.front().Value);
    for (const TMergedMailShape::THeader& header : FShape->Headers) {
        MailData::SetHeaderLine(lines, header.Name, Text(header.Value, first));
        first += FShape->TagCount(header.Value);
    }
    return lines;
}

QString TMergedMailData::GetSubject() const {
    return FEdited ? FEdited->GetSubject() : Text(FShape->Subject);
}

QString TMergedMailData::GetBody() const {
    return FEdited ? FEdited->GetBody() : Text(FShape->Body);
}

QString TMergedMailData::GetMessageId() const {
    if (FEdited)
        return FEdited->GetMessageId();
    return FMessageTime.isValid() ? TMailUtils::GenerateMessageId(FromAddress(), FIndex, FMessageTime)
                                  : QString();
}

IMailDataPtr TMergedMailData::Clone() const {
    if (FEdited)
        return FEdited->Clone();
    IMailDataPtr mail = EMail::CreateMailData();
    mail->SetFrom(GetFrom());
    mail->SetTo(GetTo());
    mail->SetCc(GetCc());
    mail->SetBcc(GetBcc());
    mail->SetAttached(GetAttached());
    mail->SetHeader(GetHeader());
    mail->SetSubject(GetSubject());
    mail->SetBody(GetBody());
    mail->SetMessageId(GetMessageId());
    return mail;
}

IMailData& TMergedMailData::Edited() {
    if (!FEdited) {
        FEdited = Clone();
        FParts.reset();
    }
    return *FEdited;
}
