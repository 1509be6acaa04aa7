#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "mail/model/MailData.h"
#include "platform/Exception.h"

class QFont;
struct TImportEMailInfo;
namespace Ui {
class TFrameConfigMail;
}

// A template that cannot be sent: the message, and the control to give the focus (none: null).
class TFrameConfigMailValidateException : public Exception {
public:
    TFrameConfigMailValidateException(const QString& message, QWidget* controlToFocus)
        : Exception(message), ControlToFocus(controlToFocus) {}
    QWidget* ControlToFocus;
};

// The frame of the main window's mail page in which the user edits the project's mail template:
// sender, To list, the Cc, Bcc, attachment and header lists behind their buttons, subject and body.
// Every text field takes merge tags; the template is kept unexpanded.
class TFrameConfigMail : public QWidget {
    Q_OBJECT
public:
    // Asks for a file, reads it and lets the user pick what to take over; true with the record as
    // the user left it when the user confirmed.
    using TImportEMailInfoHook = std::function<bool(QWidget& owner, TImportEMailInfo& info)>;

    explicit TFrameConfigMail(QWidget* owner = nullptr);
    ~TFrameConfigMail() override;

    // Shows a template; its lists' objects are shared, its header lines copied.
    void SetMailData(const IMailData& mail);
    // Writes the frame into the caller's template, untrimmed and unchecked; the sender pair object
    // stays the same.
    void GetMailData(IMailData& mail) const;
    // Raises TFrameConfigMailValidateException when the template cannot be sent.
    void Validate() const;
    void SetBodyFont(const QFont& font);

    // The mail import: a file, then the choice of parts, unless another is set; none disables the
    // import button.
    void SetImportEMailInfoHook(TImportEMailInfoHook hook);
    // Takes over the parts of a read mail that the record's flags name, replacing what was there.
    void ApplyImportEMailInfo(const TImportEMailInfo& info);

private:
    void BtnCcClick();
    void BtnBccClick();
    void BtnAttachedFileClick();
    void BtnHeaderClick();
    void BtnLoadFromFileClick();
    void BtnBodyTagEditClick();
    // The Cc or Bcc dialog with that caption; true when the list changed.
    bool EditAddressList(const QString& caption, TMailAddressPairDynArray& list);
    void UpdateButtonCaptions();

    std::unique_ptr<Ui::TFrameConfigMail> FUi;
    TMailAddressPairDynArray FCc;
    TMailAddressPairDynArray FBcc;
    TMailDataAttachedDynArray FAttached;
    QStringList FHeader;
    TImportEMailInfoHook FImportEMailInfoHook;
};
