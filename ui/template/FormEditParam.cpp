/*
 * Turns one merge tag into dialog controls and back into tag text. ShowTagEditor drives it: the
 * selected text of an edit is parsed, shown through SetParamTag, and after OK the text from
 * GetParamTag takes its place. The position in the column list is the tag's column index, so the
 * constructor fills that list before a tag can be shown. OK closes the dialog only when
 * ValidateInput passes; GetParamTag itself checks nothing.
 */
#include "ui/template/FormEditParam.h"

#include <QRegularExpressionValidator>

#include "mail/merge/ParamTagMaker.h"
#include "text/csv/CsvUtility.h"
#include "text/csv/GlobalCsv.h"
#include "ui/common/CursorHourGlass.h"
#include "ui/common/Hints.h"
#include "ui/common/UiServices.h"
#include "ui/template/TagEditTarget.h"
#include "ui_FormEditParam.h"

namespace {

constexpr int HelpTopic = 3;

}  // namespace

TFormEditParam::TFormEditParam(QWidget* owner) : QDialog(owner), FUi(std::make_unique<Ui::TFormEditParam>()) {
    FUi->setupUi(this);
    const TGlobalCsv& global = TGlobalCsv::GetInstance();
    // A title can be long: the list's width follows a few letters, not its longest entry.
    FUi->ComboBoxCol->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FUi->ComboBoxCol->setMinimumContentsLength(24);
    FUi->ComboBoxCol->addItems(ColumnEntries(global.GetCsv(), global.IsCsvFirstLineIsTitle()));
    // Filling an empty combo box makes its first entry current. Without this reset, ValidateInput
    // could not tell that no column has been picked.
    FUi->ComboBoxCol->setCurrentIndex(-1);

    // The pattern keeps out everything but ASCII digits, yet it accepts empty text and "0";
    // ValidateInput refuses those two on OK.
    FUi->EditBreakLineChar->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*")), FUi->EditBreakLineChar));
    // With the input method off, digits typed on a Japanese keyboard go straight into the box
    // instead of through a composition.
    FUi->EditBreakLineChar->setAttribute(Qt::WA_InputMethodEnabled, false);
    FUi->EditBreakLineChar->setInputMethodHints(Qt::ImhDigitsOnly);

    SetHint(FUi->ComboBoxCol, QStringLiteral("CSVデータの列を指定します。"));
    SetHint(FUi->EditDefaultValue, QStringLiteral("CSVデータのセルの値が空の時の代替値を指定します。"));
    SetHint(FUi->CheckBoxHanToZen, QStringLiteral("セルのデータの半角カナを全角に変換します。"));
    SetHint(FUi->CheckBoxTrim, QStringLiteral("セルのデータの前後の空白を削除します。"));
    SetHint(FUi->CheckBoxDeleteLinefeed, QStringLiteral("セルのデータの改行を削除します。"));
    SetHint(FUi->CheckBoxBreakLine, QStringLiteral("セルのデータを指定した桁位置で改行します。"));
    SetHint(FUi->EditBreakLineChar, QStringLiteral("改行する桁位置|改行する位置の桁を入力します。"));
    SetHint(FUi->ComboBoxUrlEncodeCharSet, QStringLiteral("URLエンコードを行うときの文字コード"));
    SetHint(FUi->BtnOk, QStringLiteral("元の画面に戻り、作成したタグを挿入します。"));
    SetHint(FUi->BtnCancel, QStringLiteral("設定を破棄して、元の画面に戻ります。"));
    SetHint(FUi->BitBtn1, QStringLiteral("ヘルプを表示します。"));
    ShowStatusTips(*this, *FUi->StatusBar1);

    // A button takes over the default role on focus only when it is auto-default, so Cancel and
    // Help leave the Enter key to OK.
    FUi->BtnOk->setAutoDefault(true);
    FUi->BtnCancel->setAutoDefault(false);
    FUi->BitBtn1->setAutoDefault(false);
    connect(FUi->BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(FUi->BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FUi->BitBtn1, &QPushButton::clicked, this, [this] { UiServices().ShowHelp(this, HelpTopic); });
}

TFormEditParam::~TFormEditParam() = default;

QStringList TFormEditParam::ColumnEntries(const TCsv* csv, bool firstLineIsTitle) {
    const bool hasColumns = csv != nullptr && csv->GetColSize() > 0;
    // A document wider than MAX_COL_COUNT is cut to that many entries, and the columns beyond them
    // cannot be chosen.
    const int count =
        hasColumns ? std::min(csv->GetColSize(), TCsvUtility::MAX_COL_COUNT) : TCsvUtility::MAX_COL_COUNT;
    QStringList entries = TCsvUtility::GetColNames(count, QString(), QString());
    // The title is display text only: a cell "Name" in row 0 adds " (Name)" to its entry. The
    // order of the entries must stay that of the columns, because the tag is built from the
    // position and not from the text.
    if (csv != nullptr && firstLineIsTitle) {
        for (int i = 0; i < entries.size(); ++i)
            entries[i] += QStringLiteral(" (") + csv->GetCell(0, i) + u')';
    }
    return entries;
}

void TFormEditParam::SetParamTag(const TParamTagMaker& tag) {
    const int column = tag.GetColIndex();
    // A tag may name a column that the list does not have: with 5 entries, index 7 selects
    // nothing, and OK then asks for a column.
    FUi->ComboBoxCol->setCurrentIndex(column < FUi->ComboBoxCol->count() ? column : -1);
    FUi->EditDefaultValue->setText(tag.GetDefaultValue());
    FUi->CheckBoxHanToZen->setChecked(tag.HasOption(TParamTagMaker::ptoHanToZen));
    FUi->CheckBoxTrim->setChecked(tag.HasOption(TParamTagMaker::ptoTrim));
    FUi->CheckBoxDeleteLinefeed->setChecked(tag.HasOption(TParamTagMaker::ptoDeleteLinefeed));
    FUi->CheckBoxBreakLine->setChecked(tag.HasOption(TParamTagMaker::ptoBreakLine));
    FUi->EditBreakLineChar->setText(tag.GetOptionValue(TParamTagMaker::ptoBreakLine));
    // The two conversion buttons are only ever switched on here, so a tag with neither option
    // leaves the choice as it was. ShowTagEditor makes a fresh dialog for each call, so that
    // choice is the form's initial one.
    if (tag.HasOption(TParamTagMaker::ptoHtmlEscape))
        FUi->RadioButtonConvertHtml->setChecked(true);
    if (tag.HasOption(TParamTagMaker::ptoUrlEncode))
        FUi->RadioButtonConvertUrl->setChecked(true);
    // The match ignores case, so "utf-8" would find an entry "UTF-8". A name that is not in the
    // list leaves the current entry selected.
    const int charset = FUi->ComboBoxUrlEncodeCharSet->findText(
        tag.GetOptionValue(TParamTagMaker::ptoUrlEncode), Qt::MatchFixedString);
    if (charset >= 0)
        FUi->ComboBoxUrlEncodeCharSet->setCurrentIndex(charset);
    FUi->EditCellHead->setText(tag.GetCellHead());
    FUi->CheckBoxCellHeadMeta->setChecked(tag.HasOption(TParamTagMaker::ptoUseHeadMeta));
    FUi->EditCellFoot->setText(tag.GetCellFoot());
    FUi->CheckBoxCellFootMeta->setChecked(tag.HasOption(TParamTagMaker::ptoUseFootMeta));
}

QString TFormEditParam::GetParamTag() const {
    // Call this after ValidateInput has passed; with no column chosen the index handed over here
    // is -1.
    TParamTagMaker tag(FUi->ComboBoxCol->currentIndex(), FUi->EditDefaultValue->text());
    // An option enters the tag only while its control is on. A width of 72 left in
    // EditBreakLineChar is dropped when CheckBoxBreakLine is off, and the same goes for the
    // character set without URL encoding.
    const auto setWhen = [&tag](bool on, TParamTagMaker::TParamTagOption option, const QString& value) {
        if (on)
            tag.SetOption(option, value);
    };
    setWhen(FUi->CheckBoxHanToZen->isChecked(), TParamTagMaker::ptoHanToZen, QString());
    setWhen(FUi->CheckBoxTrim->isChecked(), TParamTagMaker::ptoTrim, QString());
    setWhen(FUi->CheckBoxDeleteLinefeed->isChecked(), TParamTagMaker::ptoDeleteLinefeed, QString());
    setWhen(FUi->CheckBoxBreakLine->isChecked(), TParamTagMaker::ptoBreakLine,
            FUi->EditBreakLineChar->text());
    setWhen(FUi->RadioButtonConvertHtml->isChecked(), TParamTagMaker::ptoHtmlEscape, QString());
    setWhen(FUi->RadioButtonConvertUrl->isChecked(), TParamTagMaker::ptoUrlEncode,
            FUi->ComboBoxUrlEncodeCharSet->currentText());
    tag.SetCellHead(FUi->EditCellHead->text());
    setWhen(FUi->CheckBoxCellHeadMeta->isChecked(), TParamTagMaker::ptoUseHeadMeta, QString());
    tag.SetCellFoot(FUi->EditCellFoot->text());
    setWhen(FUi->CheckBoxCellFootMeta->isChecked(), TParamTagMaker::ptoUseFootMeta, QString());
    return tag.Tag();
}

bool TFormEditParam::ValidateInput() {
    // Returns false so that each check can warn, move the focus and leave in a single statement.
    const auto fail = [this](const QString& message, QWidget* control) {
        UiServices().MessageDlg(this, message, TMsgDlgType::Warning, TMsgDlgButtons::Ok);
        control->setFocus();
        return false;
    };
    if (FUi->ComboBoxCol->currentIndex() < 0)
        return fail(QStringLiteral("列を選択して下さい。"), FUi->ComboBoxCol);
    // The width matters only with line breaking on; otherwise leftover text in the box must not
    // block OK.
    if (FUi->CheckBoxBreakLine->isChecked()) {
        bool ok = false;
        const int width = FUi->EditBreakLineChar->text().toInt(&ok);
        // A failed conversion counts as -1, so it is refused together with zero: empty text and a
        // number too large for int give -1, "0" gives 0, and "1" is the smallest width that
        // passes.
        if ((ok ? width : -1) < 1)
            return fail(QStringLiteral("桁位置は1以上の整数を入力して下さい。"), FUi->EditBreakLineChar);
    }
    return true;
}

void TFormEditParam::BtnOkClick() {
    if (ValidateInput())
        accept();
}

void ShowTagEditor(QWidget* edit) {
    TTagEditTarget target(edit);
    if (!target.IsEdit())
        return;
    TFormEditParam dialog(edit->window());
    {
        // The block limits the hourglass to reading and parsing the selection; it is gone before
        // ExecDialog waits for the user.
        const auto hourGlass = CreateCursorHourGlass();
        const QString selected = target.SelectedText();
        // With nothing selected the dialog keeps its initial state, with no column chosen, and
        // serves to make a new tag.
        if (!selected.isEmpty()) {
            TParamTagMaker tag(0, QString());
            tag.ParseTag(selected);
            dialog.SetParamTag(tag);
        }
    }
    if (UiServices().ExecDialog(dialog) == QDialog::Accepted)
        target.ReplaceSelection(dialog.GetParamTag());
}
