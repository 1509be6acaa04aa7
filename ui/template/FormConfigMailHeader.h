#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

#include "ui/template/MailHeaderRows.h"

class TListViewBinding;
namespace Ui {
class TFormConfigMailHeader;
}

// The dialog that edits the template's extra headers: names from a list of suggestions or typed
// freely, data that may hold merge tags.
class TFormConfigMailHeader : public QDialog {
    Q_OBJECT
public:
    explicit TFormConfigMailHeader(QWidget* owner);
    ~TFormConfigMailHeader() override;

    void SetHeaders(const QStringList& lines);
    // The rows as "name=value" lines.
    QStringList GetHeaders() const { return FRows.GetHeaders(); }
    // Adds or replaces the row of that name; a name that cannot be sent is refused with a message
    // and the name box gets the focus, its text left as typed.
    void AddHeader(const QString& name, const QString& value);

    static const QStringList HeaderSuggestions;

private:
    void BtnDeleteClick();
    void ListViewHeaderClick();
    void Rebuild(int selected);

    std::unique_ptr<Ui::TFormConfigMailHeader> FUi;
    TListViewBinding* FListView;
    TMailHeaderRows FRows;
};
