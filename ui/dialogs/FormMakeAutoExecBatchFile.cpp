#include "ui/dialogs/FormMakeAutoExecBatchFile.h"

#include <QStyle>

#include "mail/project/AutoExecFile.h"
#include "ui/common/ActionButton.h"
#include "ui/common/Hints.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/UiServices.h"
#include "ui_FormMakeAutoExecBatchFile.h"

TFormMakeAutoExecBatchFile::TFormMakeAutoExecBatchFile(QWidget* owner)
    : QDialog(owner), FUi(std::make_unique<Ui::TFormMakeAutoExecBatchFile>()) {
    // Creates the widgets behind FUi, so it has to run before any line that touches an edit, a
    // button or the action.
    FUi->setupUi(this);
    SetHint(FUi->EditProject, QStringLiteral("プロジェクトファイルの場所を指定します。"));
    SetHint(FUi->EditCsv, QStringLiteral("CSVファイルの場所を指定します。未指定の場合はプロジェクトファイルに"
                                         "設定されているCSVファイルが使用されます。"));
    SetHint(FUi->ActionFileMake, QStringLiteral("自動実行バッチファイルを作成します。"));
    // The button is tied to the action and the work is connected to the action's signal alone, so
    // hint and handler exist in one place.
    BindToAction(FUi->BtnMake, FUi->ActionFileMake);
    connect(AddBrowseButton(FUi->EditProject, "EditProjectRightButton"), &QAction::triggered, this,
            GuardedSlot(this, [this] { EditProjectRightButtonClick(); }));
    connect(AddBrowseButton(FUi->EditCsv, "EditCsvRightButton"), &QAction::triggered, this,
            GuardedSlot(this, [this] { EditCsvRightButtonClick(); }));
    connect(FUi->ActionFileMake, &QAction::triggered, this,
            GuardedSlot(this, [this] { ActionFileMakeExecute(); }));
    connect(FUi->BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(FUi->BtnHelp, &QPushButton::clicked, this, [this] { UiServices().ShowHelp(this, HelpContext); });
    ShowStatusTips(*this, *FUi->StatusBar1);
}

TFormMakeAutoExecBatchFile::~TFormMakeAutoExecBatchFile() = default;

QAction* TFormMakeAutoExecBatchFile::AddBrowseButton(QLineEdit* edit, const char* name) {
    QAction* action =
        edit->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

void TFormMakeAutoExecBatchFile::SetFileNames(const QString& projectFile, const QString& csvFile) {
    FUi->EditProject->setText(projectFile);
    FUi->EditCsv->setText(csvFile);
}

void TFormMakeAutoExecBatchFile::Browse(QLineEdit* edit, const QString& defaultExt, const QString& filter) {
    TFileDialogRequest request;
    request.DefaultExt = defaultExt;
    request.Filter = filter;
    request.StartAt(edit->text());
    if (UiServices().GetOpenFileName(this, request))
        edit->setText(request.FileName);
}

void TFormMakeAutoExecBatchFile::EditProjectRightButtonClick() {
    Browse(FUi->EditProject, QStringLiteral("PLMX"),
           QStringLiteral("プロジェクトファイル(*.PLMX)|*.PLMX;*.plmx"));
}

void TFormMakeAutoExecBatchFile::EditCsvRightButtonClick() {
    Browse(
        FUi->EditCsv, QStringLiteral("CSV"),
        QStringLiteral(
            "CSVファイル(*.CSV)|*.CSV;*.csv|テキストファイル(*.TXT)|*.TXT;*.txt|すべてのファイル(*.*)|*.*"));
}

void TFormMakeAutoExecBatchFile::ActionFileMakeExecute() {
    // The project is the one required entry. An empty CSV edit is passed on as it is, matching the
    // hint that the project's own CSV file is then used.
    if (FUi->EditProject->text().isEmpty()) {
        UiServices().MessageDlg(this, QStringLiteral("プロジェクトファイルが指定されていません。"),
                                TMsgDlgType::Warning, TMsgDlgButtons::Ok);
        return;
    }
    TFileDialogRequest request;
    request.DefaultExt = QStringLiteral("BAT");
    request.Filter = QStringLiteral("バッチファイル(*.BAT)|*.BAT;*.bat|すべてのファイル(*.*)|*.*");
    request.OverwritePrompt = true;
    if (!UiServices().GetSaveFileName(this, request))
        return;
    TAutoExecFile::SaveToFile(request.FileName, FUi->EditProject->text(), FUi->EditCsv->text());
    const QString done = QStringLiteral("自動実行バッチファイルを作成しました。");
    // Reached after SaveToFile has returned, so an exception from it skips both success messages.
    FUi->StatusBar1->showMessage(done);
    UiServices().MessageDlg(this, done, TMsgDlgType::Information, TMsgDlgButtons::Ok);
}
