#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>
#include <memory>

#include "mail/model/MailData.h"

namespace Ui {
class TFrameMailPreview;
}
class TMailHeaderModel;

// One built mail: its header fields as a two-column list, its body as read-only plain text. It
// keeps no reference to the mail.
class TFrameMailPreview : public QWidget {
    Q_OBJECT
public:
    using THeaderRows = QList<QPair<QString, QString>>;

    explicit TFrameMailPreview(QWidget* parent = nullptr);
    ~TFrameMailPreview() override;

    void Clear();
    void ShowMail(const IMailData& mail);

    // The rows of the header list: sender, To, Cc, Bcc, attachments, subject, extra headers.
    static THeaderRows HeaderRows(const IMailData& mail);

private:
    std::unique_ptr<Ui::TFrameMailPreview> FUi;
    TMailHeaderModel* FHeaderModel;
};
