#include "ui/dialogs/FormConfigEnv.h"

#include <QApplication>
#include <QDir>
#include <QStyle>
#include <QValidator>
#include <algorithm>

#include "mail/project/ConfigFile.h"
#include "platform/Exception.h"
#include "shared/Tavolex.h"
#include "text/ini/IniFile.h"
#include "text/strings/FontUtility.h"
#include "ui/common/ActionButton.h"
#include "ui/common/FontAdapter.h"
#include "ui/common/Hints.h"
#include "ui/common/SelectDirectory.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/UiServices.h"
#include "ui_FormConfigEnv.h"

namespace {

// The decimal integer of an edit's text, or fallback when it holds none.
int IntegerOf(const QLineEdit* edit, int fallback) {
    return TMemIniFile::ToInteger(edit->text(), fallback);
}

// Digits only: no "-" is ever typed or pasted in. The sign of a negative value the box was given
// (the protocol-log count shows -1 while the log is off) stays editable until it is deleted.
class TDigitsValidator : public QValidator {
public:
    // After the box has its text: a sign it holds now is its own.
    explicit TDigitsValidator(QLineEdit* edit) : QValidator(edit), FSigned(edit->text().startsWith(u'-')) {
        connect(edit, &QLineEdit::textChanged, this,
                [this](const QString& text) { FSigned = FSigned && text.startsWith(u'-'); });
    }
    State validate(QString& input, int& /*pos*/) const override {
        const QStringView digits = FSigned && input.startsWith(u'-') ? QStringView(input).mid(1) : input;
        return std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })
                   ? Acceptable
                   : Invalid;
    }

private:
    bool FSigned;
};

// The settings the dialog edits, as one value: OK puts them in and a failed write takes them out.
struct TEditedSettings {
    bool FStartingRestoredFormSize;
    bool FStartingRestoredFile;
    int FSendMailIntervalCount;
    int FSendMailIntervalSecond;
    int FLogAutoSaveCount;
    int FSendCancelSecond;
    bool FSendMailConfirmDialog;
    QString FLogAutoSaveDir;
    bool FIsLogCsv;
    int FLogCsvPeriod;
    std::optional<TFontDescription> FMailBodyFont;

    static TEditedSettings Of(const TConfigFile& config) {
        return {.FStartingRestoredFormSize = config.GetStartingRestoredFormSize(),
                .FStartingRestoredFile = config.GetStartingRestoredFile(),
                .FSendMailIntervalCount = config.GetSendMailIntervalCount(),
                .FSendMailIntervalSecond = config.GetSendMailIntervalSecond(),
                .FLogAutoSaveCount = config.GetLogAutoSaveCount(),
                .FSendCancelSecond = config.GetSendCancelSecond(),
                .FSendMailConfirmDialog = config.GetSendMailConfirmDialog(),
                .FLogAutoSaveDir = config.GetLogAutoSaveDir(),
                .FIsLogCsv = config.GetIsLogCsv(),
                .FLogCsvPeriod = config.GetLogCsvPeriod(),
                .FMailBodyFont = config.GetMailBodyFont()};
    }
    void ApplyTo(TConfigFile& config) const {
        config.SetStartingRestoredFormSize(FStartingRestoredFormSize);
        config.SetStartingRestoredFile(FStartingRestoredFile);
        config.SetSendMailIntervalCount(FSendMailIntervalCount);
        config.SetSendMailIntervalSecond(FSendMailIntervalSecond);
        config.SetLogAutoSaveCount(FLogAutoSaveCount);
        config.SetSendCancelSecond(FSendCancelSecond);
        config.SetSendMailConfirmDialog(FSendMailConfirmDialog);
        config.SetLogAutoSaveDir(FLogAutoSaveDir);
        config.SetIsLogCsv(FIsLogCsv);
        config.SetLogCsvPeriod(FLogCsvPeriod);
        config.SetMailBodyFont(FMailBodyFont);
    }
};

}  // namespace

const QString TFormConfigEnv::Extension = QStringLiteral(".PLMX");

TFormConfigEnv::TFormConfigEnv(QWidget* owner)
    : QDialog(owner), FUi(std::make_unique<Ui::TFormConfigEnv>()), FConfigFile(TConfigFile::GetInstance()) {
    FUi->setupUi(this);
    FUi->PageControlMain->setCurrentIndex(0);
    FUi->PageControlLog->setCurrentIndex(0);
    BindActions();
    // The elevation sign where the style has one.
    const QIcon shield = style()->standardIcon(QStyle::SP_VistaShield);
    if (!shield.isNull()) {
        FUi->BtnExtAllUserLink->setIcon(shield);
        FUi->BtnExtAllUserUnlink->setIcon(shield);
    }
    FUi->ValueListEditorFont->setColumnWidth(0, 120);
    const QStringList rows{QStringLiteral("フォント名"), QStringLiteral("サイズ"), QStringLiteral("スタイル"),
                           QStringLiteral("文字セット")};
    for (int row = 0; row < rows.size(); ++row) {
        FUi->ValueListEditorFont->setItem(row, 0, new QTableWidgetItem(rows[row]));
        FUi->ValueListEditorFont->setItem(row, 1, new QTableWidgetItem());
    }
    ShowStatusTips(*this, *FUi->StatusBar1);
    SetHint(FUi->BtnHelp, QStringLiteral("ヘルプを表示します。"));

    FUi->CheckBoxStartingRestoredFormSize->setChecked(FConfigFile.GetStartingRestoredFormSize());
    FUi->CheckBoxStartingRestoredFile->setChecked(FConfigFile.GetStartingRestoredFile());
    FUi->CheckBoxSendMailConfirmDialog->setChecked(FConfigFile.GetSendMailConfirmDialog());
    FUi->CheckBoxLogCsv->setChecked(FConfigFile.GetIsLogCsv());
    FUi->EditCount->setText(QString::number(FConfigFile.GetSendMailIntervalCount()));
    FUi->EditSecond->setText(QString::number(FConfigFile.GetSendMailIntervalSecond()));
    FUi->EditSendCancelSecond->setText(QString::number(FConfigFile.GetSendCancelSecond()));
    FUi->EditLogAutoSaveDir->setText(FConfigFile.GetLogAutoSaveDir());
    FUi->CheckBoxLogAutoSave->setChecked(FConfigFile.IsLogAutoSave());
    FUi->EditLogAutoSaveCount->setText(QString::number(FConfigFile.GetLogAutoSaveCount()));
    FUi->ComboBoxLogCsvPeriod->setCurrentIndex(FConfigFile.GetLogCsvPeriod());
    ShowMailBodyFont(FConfigFile.GetMailBodyFont());
    for (QLineEdit* edit :
         {FUi->EditCount, FUi->EditSecond, FUi->EditSendCancelSecond, FUi->EditLogAutoSaveCount})
        edit->setValidator(new TDigitsValidator(edit));
}

TFormConfigEnv::~TFormConfigEnv() = default;

// Works in two passes: the table gives each action its hint and its button, then each action's
// triggered signal is connected to a handler. A new command needs an entry in both.
void TFormConfigEnv::BindActions() {
    const struct {
        QAction* action;
        QAbstractButton* button;
        const char* hint;
    } bindings[] = {
        {FUi->ActionExecOk, FUi->BtnOk, "設定を登録します。|設定を登録します。"},
        {FUi->ActionExecCancel, FUi->BtnCancel, "変更を破棄します。|変更を破棄します。"},
        {FUi->ActionLogAutoSaveDirChange, FUi->BtnLogAutoSaveDirChange,
         "メール送信ログを保存するフォルダを変更します。フォルダを選択します。|"
         "メール送信ログを保存するフォルダを変更します。フォルダを選択します。"},
        {FUi->ActionLogAutoSaveDirOpen, FUi->BtnLogAutoSaveDirOpen,
         "メール送信ログを保存するフォルダを開きます。|メール送信ログを保存するフォルダを開きます。"},
        {FUi->ActionFontConfig, FUi->BtnFontConfig, "フォントを設定します"},
        {FUi->ActionFontDefault, FUi->BtnFontDefault, "フォントの設定をを初期値に戻します"},
        {FUi->ActionExtAllUserLink, FUi->BtnExtAllUserLink,
         "すべてのユーザーに拡張子「.PLMX」の関連づけを登録します。"},
        {FUi->ActionExtAllUserUnlink, FUi->BtnExtAllUserUnlink,
         "すべてのユーザーの拡張子「.PLMX」の関連づけを削除します。"},
        {FUi->ActionExtCurrentUserLink, FUi->BtnExtCurrentUserLink,
         "現在のユーザーに拡張子「.PLMX」の関連づけを登録します。"},
        {FUi->ActionExtCurrentUserUnlink, FUi->BtnExtCurrentUserUnlink,
         "現在のユーザーの拡張子「.PLMX」の関連づけを削除します。"},
    };
    for (const auto& binding : bindings) {
        // The hints are narrow literals with Japanese text, so they are decoded as UTF-8
        // explicitly.
        SetHint(binding.action, QString::fromUtf8(binding.hint));
        BindToAction(binding.button, binding.action);
    }
    const auto on = [this](QAction* action, auto handler) {
        connect(action, &QAction::triggered, this, GuardedSlot(this, handler));
    };
    on(FUi->ActionExecOk, [this] { ActionExecOkExecute(); });
    on(FUi->ActionExecCancel, [this] { reject(); });
    on(FUi->ActionLogAutoSaveDirChange, [this] { ActionLogAutoSaveDirChangeExecute(); });
    on(FUi->ActionLogAutoSaveDirOpen, [this] { ActionLogAutoSaveDirOpenExecute(); });
    on(FUi->ActionFontConfig, [this] { ActionFontConfigExecute(); });
    on(FUi->ActionFontDefault, [this] { ShowMailBodyFont(std::nullopt); });
    on(FUi->ActionExtAllUserLink, [this] { LinkExtension(true); });
    on(FUi->ActionExtAllUserUnlink, [this] { UnlinkExtension(true); });
    on(FUi->ActionExtCurrentUserLink, [this] { LinkExtension(false); });
    on(FUi->ActionExtCurrentUserUnlink, [this] { UnlinkExtension(false); });
    connect(FUi->BtnHelp, &QPushButton::clicked, this, [this] { UiServices().ShowHelp(this, HelpContext); });
}

// Takes over the font that OK will store and shows it in the table. Without a font FFont stays
// empty and the application font is merely displayed, so OK passes on "no font" rather than the
// font the user sees.
void TFormConfigEnv::ShowMailBodyFont(const std::optional<TFontDescription>& font) {
    FFont = font;
    const QFont shown = font ? TFontAdapter::ToQFont(*font) : QApplication::font();
    const TFontDescription described = font ? *font : TFontAdapter::FromQFont(shown);
    // The order must match the row titles set in the constructor: name, size, style, character
    // set. Qt reports a point size of -1 for a font sized in pixels, and the table then shows -1.
    const QStringList values{shown.family(), QString::number(shown.pointSize()),
                             TFontUtility::GetStylesText(described.Style),
                             TFontAdapter::GetCharsetText(static_cast<quint8>(described.Charset))};
    for (int row = 0; row < values.size(); ++row)
        FUi->ValueListEditorFont->item(row, 1)->setText(values[row]);
}

// The page is raised before the edit gets the focus, so the refused entry is in view while the
// message is shown.
void TFormConfigEnv::Refuse(QWidget* page, QLineEdit* edit, const QString& message) {
    FUi->PageControlMain->setCurrentWidget(page);
    edit->setFocus();
    UiServices().MessageDlg(this, message, TMsgDlgType::Warning, TMsgDlgButtons::Ok);
}

// Stops at the first bad entry, leads the user to it and returns false. The count and the seconds
// must be at least 1; the fallback 0 makes an edit without a number fail the same test as an
// entered 0.
bool TFormConfigEnv::CheckInput() {
    if (IntegerOf(FUi->EditCount, 0) < 1) {
        Refuse(FUi->TabSheetSendMail, FUi->EditCount, QStringLiteral("メール送信間隔の件数が不正な値です。"));
        return false;
    }
    if (IntegerOf(FUi->EditSecond, 0) < 1) {
        Refuse(FUi->TabSheetSendMail, FUi->EditSecond,
               QStringLiteral("メール送信間隔の秒数が不正な値です。"));
        return false;
    }
    // Zero is valid here, so the fallback has to be -1: an empty edit gives -1 and is refused,
    // while 0 passes. With the box unchecked the edit is not examined, because OK then stores -1
    // whatever it holds.
    if (FUi->CheckBoxLogAutoSave->isChecked() && IntegerOf(FUi->EditLogAutoSaveCount, -1) < 0) {
        UiServices().MessageDlg(this,
                                QStringLiteral("保存するログの最大件数には0以上の整数を入力して下さい。"),
                                TMsgDlgType::Warning, TMsgDlgButtons::Ok);
        // This edit lies on a page within a page, so both page controls are switched before it
        // gets the focus; Refuse switches the outer one alone.
        FUi->PageControlMain->setCurrentWidget(FUi->TabSheetLog);
        FUi->PageControlLog->setCurrentWidget(FUi->TabSheetProtocolLog);
        FUi->EditLogAutoSaveCount->setFocus();
        return false;
    }
    return true;
}

void TFormConfigEnv::ActionExecOkExecute() {
    if (!CheckInput())
        return;
    const TEditedSettings before = TEditedSettings::Of(FConfigFile);
    const bool logAutoSave = FUi->CheckBoxLogAutoSave->isChecked();
    TEditedSettings{.FStartingRestoredFormSize = FUi->CheckBoxStartingRestoredFormSize->isChecked(),
                    .FStartingRestoredFile = FUi->CheckBoxStartingRestoredFile->isChecked(),
                    .FSendMailIntervalCount = IntegerOf(FUi->EditCount, 0),
                    .FSendMailIntervalSecond = IntegerOf(FUi->EditSecond, 0),
                    .FLogAutoSaveCount = logAutoSave ? IntegerOf(FUi->EditLogAutoSaveCount, -1) : -1,
                    .FSendCancelSecond = IntegerOf(FUi->EditSendCancelSecond, 0),
                    .FSendMailConfirmDialog = FUi->CheckBoxSendMailConfirmDialog->isChecked(),
                    .FLogAutoSaveDir = FUi->EditLogAutoSaveDir->text(),
                    .FIsLogCsv = FUi->CheckBoxLogCsv->isChecked(),
                    .FLogCsvPeriod = FUi->ComboBoxLogCsvPeriod->currentIndex(),
                    .FMailBodyFont = FFont}
        .ApplyTo(FConfigFile);
    try {
        FConfigFile.SaveToFile(TConfigFile::GetConfigFileName());
    } catch (...) {
        // The dialog stays open; Cancel then, or the save at the program's end, must find the
        // settings as they were.
        before.ApplyTo(FConfigFile);
        throw;
    }
    accept();
}

void TFormConfigEnv::ActionLogAutoSaveDirChangeExecute() {
    QString folder;
    if (SelectDirectory(this, QStringLiteral("ログ保存フォルダを選択して下さい。"), QString(),
                        FUi->EditLogAutoSaveDir->text(), folder))
        FUi->EditLogAutoSaveDir->setText(folder);
}

void TFormConfigEnv::ActionLogAutoSaveDirOpenExecute() {
    // The folder is taken from the edit, not from the settings, so one that OK has not stored yet
    // can be opened too.
    const QString folder = FUi->EditLogAutoSaveDir->text();
    // mkpath creates missing parent folders and also succeeds when the folder already exists, so
    // just an empty text or a real failure ends in the exception.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw EInOutError(QStringLiteral("フォルダ %1 を作成できません。").arg(folder));
    UiServices().OpenPath(folder);
}

void TFormConfigEnv::ActionFontConfigExecute() {
    // The choice starts from the current font, or from the application font when none is set. If
    // ChooseFont returns false, FFont keeps its state, so an unset font does not become a set one.
    QFont font = FFont ? TFontAdapter::ToQFont(*FFont) : QApplication::font();
    if (UiServices().ChooseFont(this, font))
        ShowMailBodyFont(TFontAdapter::FromQFont(font));
}

// Both paths are those of the program now running, so a copy started from another folder requests
// the link for itself.
void TFormConfigEnv::LinkExtension(bool allUsers) {
    // The icon is the program's picture file beside it: a program file holds no icon here.
    const QString program = QApplication::applicationFilePath();
    TTavolex::RequestLink(program, Extension, QStringLiteral("Pelmoraファイル"),
                          QApplication::applicationDirPath() + QStringLiteral("/pelmora.png"), 0, allUsers);
}

void TFormConfigEnv::UnlinkExtension(bool allUsers) {
    TTavolex::RequestUnlink(Extension, allUsers);
}
