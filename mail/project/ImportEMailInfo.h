#pragma once

#include <QString>

#include "mail/model/MailAddressPair.h"

class TEmlMessage;

// The parts of a mail read from a saved message or a text file, each with a take-over flag.
struct TImportEMailInfo {
    enum TSourceType { stEML = 0, stTEXT = 1 };

    TSourceType SourceType = stTEXT;
    QString Subject;
    QString From;        // one mailbox text
    QString Recipients;  // address-list texts
    QString Cc;
    QString Bcc;
    QString Body;
    bool UseSubject = false;
    bool UseFrom = false;
    bool UseRecipients = false;
    bool UseCc = false;
    bool UseBcc = false;
    bool UseBody = false;

    // A ".EML" file (any letter case) as a saved message, any other as text. A file that cannot be
    // read (EFOpenError) or a message without a header (EConvertError) raises and leaves the record
    // as it was.
    void LoadFromFile(const QString& fileName);
    void LoadFromEmlFile(const QString& fileName);
    void LoadFromEmlFile(const TEmlMessage& message);
    // The whole file as the body: UTF-8 or UTF-16 by its byte-order mark, else the system ANSI code
    // page (bytes that are not UTF-8 read as CP932 on a UTF-8 system).
    void LoadFromTextFile(const QString& fileName);

    QString GetFromName() const;
    QString GetFromAddress() const;
    TMailAddressPairDynArray GetRecipientsMailAddressPair() const;
    TMailAddressPairDynArray GetCcMailAddressPair() const;
    TMailAddressPairDynArray GetBccMailAddressPair() const;
    static TMailAddressPairDynArray StringToMailAddressPairDynArray(const QString& text);
};
