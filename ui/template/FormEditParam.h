#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>

class TCsv;
class TParamTagMaker;
namespace Ui {
class TFormEditParam;
}

// The dialog "差し込みタグ編集": one merge tag's column, default value, conversions, head and foot.
class TFormEditParam : public QDialog {
    Q_OBJECT
public:
    explicit TFormEditParam(QWidget* owner = nullptr);
    ~TFormEditParam() override;

    void SetParamTag(const TParamTagMaker& tag);
    QString GetParamTag() const;
    // The checks of the OK button; a failing one shows its warning and focuses its control.
    bool ValidateInput();

    // The column list: the letters of each column of the document (every column when there is
    // none or it has no column), with the cell of row 0 in parentheses when it holds titles.
    static QStringList ColumnEntries(const TCsv* csv, bool firstLineIsTitle);

private:
    void BtnOkClick();

    std::unique_ptr<Ui::TFormEditParam> FUi;
};

// Opens the dialog for a single-line or multi-line edit: a selected tag is shown in it, and on OK
// the new tag takes the selection's place (or goes in at the caret). Raises EConvertError, before
// the dialog opens and with the edit unchanged, when the selection is a malformed tag.
void ShowTagEditor(QWidget* edit);
