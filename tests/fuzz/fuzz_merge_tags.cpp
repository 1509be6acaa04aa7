// Merge tags and address texts on random template text: the scanner, the tag model and the mail maker
// must end every input with a result or EConvertError, and the mailbox parsers with a result.
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "mail/merge/CsvMailMaker.h"
#include "mail/merge/ParamTagMaker.h"
#include "mail/merge/TagScanner.h"
#include "mail/mime/MailboxText.h"
#include "platform/Exception.h"

namespace {
void Check(bool condition) {
    if (!condition)
        std::abort();
}

// Runs the text through both readers of merge tags. The callback returns the name and attributes
// as the replacement, which puts arbitrary text back into the result.
void Tags(const QString& text) {
    try {
        TTagScanner::Scan(text, [](const QString& name, const TTagAttributes& attributes) {
            return name + attributes.Items().join(u'|');
        });
    } catch (const EConvertError&) {
    }
    TParamTagMaker tag(0, QString());
    try {
        tag.ParseTag(text);
        TParamTagMaker read(0, QString());
        read.ParseTag(tag.Tag());
        // Only the column is compared after printing and reading again. An EConvertError from
        // either ParseTag ends the step quietly, so this is reached when both readings succeed.
        Check(read.GetColIndex() == tag.GetColIndex());
    } catch (const EConvertError&) {
    }
}

void Build(const QString& text) {
    const IMailDataPtr mailTemplate = EMail::CreateMailData();
    mailTemplate->SetSubject(text);
    mailTemplate->SetBody(text);
    mailTemplate->AddRecipients(text, text);
    mailTemplate->AddHeader(QStringLiteral("X-Tag"), text);
    TCsv::TRowMapDynArray rows;
    // Column A holds the fuzzed text itself, so a tag such as col=a in the template inserts that
    // text a second time. Column B is a fixed address and column C an empty cell.
    rows.append({0, QStringList({text, QStringLiteral("a@example.com"), QString()})});
    TCsvMailMaker maker(rows, mailTemplate, true);
    try {
        const IMailDataPtr mail = maker.At(0).second;
        // Line breaks can come from the template or from the inserted cell, and neither may
        // survive in the subject.
        Check(!mail->GetSubject().contains(u'\r') && !mail->GetSubject().contains(u'\n'));
    } catch (const EConvertError&) {
    }
}

// There is no handler here, so an exception from parsing or printing ends the run as a failure.
// The printed texts are discarded.
void Addresses(const QString& text) {
    const TMailboxText::TMailbox mailbox = TMailboxText::Parse(text);
    TMailboxText::Print(mailbox.Name, mailbox.Address);
    for (const TMailboxText::TMailbox& item : TMailboxText::ParseList(text))
        TMailboxText::Print(item.Name, item.Address);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    Tags(text);
    Build(text);
    Addresses(text);
    return 0;
}
