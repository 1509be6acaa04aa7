#include "assoc/FormTavolexMain.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTimer>

#include "assoc/LinkExtention.h"
#include "shared/Tavolex.h"
#include "text/ini/IniFile.h"
#include "ui/common/ActionButton.h"
#include "ui/common/CursorHourGlass.h"
#include "ui/common/Hints.h"
#include "ui/common/SlotGuard.h"
#include "ui/common/UiServices.h"
#include "ui_FormTavolexMain.h"

namespace {

constexpr int IconSize = 32;

QImage ReadIcon(const QString& fileName, int index) {
    if (fileName.isEmpty() || index < 0)
        return {};
    QImageReader reader(fileName);
    // imageCount gives 0 for formats that cannot tell their count. Such a file is taken as one
    // image: index 0 passes, index 1 is refused.
    const int count = reader.imageCount();
    if (index >= (count > 0 ? count : 1))
        return {};
    // Index 0 is read without a jump, because single-image formats may not support jumping.
    if (index > 0 && !reader.jumpToImage(index))
        return {};
    return reader.read();
}

// The decimal integer of the text, -1 when it is none.
int IconIndexOf(const QString& text) {
    return TMemIniFile::ToInteger(text, -1);
}

}  // namespace

const QString TFormTavolexMain::ApplicationTitle = QStringLiteral("Tavolex  関連づけ設定ソフト");

TFormTavolexMain::TFormTavolexMain(QStringList arguments, QWidget* parent)
    : QMainWindow(parent), FUi(std::make_unique<Ui::TFormTavolexMain>()), FArguments(std::move(arguments)) {
    FUi->setupUi(this);
    setWindowTitle(ApplicationTitle);
    SetHint(FUi->ActionExtLink,
            QStringLiteral("新しい関連づけの設定を登録します。|新しい関連づけの設定を登録します。"));
    SetHint(FUi->ActionExtUnlink,
            QStringLiteral("現在の関連づけの設定を削除します。|現在の関連づけの設定を削除します。"));
    SetHint(FUi->BtnClose, QStringLiteral("ソフトウェアを終了します。|ソフトウェアを終了します。"));
    FUi->EditNewIconIndex->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), FUi->EditNewIconIndex));
    connect(FUi->ActionExtLink, &QAction::triggered, this,
            GuardedSlot(this, [this] { ActionExtLinkExecute(); }));
    connect(FUi->ActionExtUnlink, &QAction::triggered, this,
            GuardedSlot(this, [this] { ActionExtUnlinkExecute(); }));
    connect(FUi->BtnClose, &QPushButton::clicked, this, &QWidget::close);
    UseAction(FUi->ActionExtLink);
    FUi->ImageOldIcon->setFixedSize(IconSize, IconSize);
    FUi->ImageNewIcon->setFixedSize(IconSize, IconSize);
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Defined here because unique_ptr needs the complete Ui type to delete it, and the header only
// declares that type.
TFormTavolexMain::~TFormTavolexMain() = default;

void TFormTavolexMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A window can be shown more than once; the flag keeps the request from being loaded again
    // over the user's edits.
    if (!FIdleDone) {
        FIdleDone = true;
        // Once the window is up and painted.
        QTimer::singleShot(0, this, GuardedSlot(this, [this] { ApplicationIdle(); }));
    }
}

void TFormTavolexMain::UseAction(QAction* action) {
    BindToAction(FUi->BtnOk, action);
}

void TFormTavolexMain::Warn(const QString& text) {
    UiServices().MessageDlg(this, text, TMsgDlgType::Warning, TMsgDlgButtons::Ok);
}

void TFormTavolexMain::ApplicationIdle() {
    if (FArguments.isEmpty()) {
        Warn(QStringLiteral("引数が指定されていません。"));
        close();
        return;
    }
    const QString fileName = FArguments.constFirst();
    if (!QFileInfo(fileName).isFile()) {
        Warn(QStringLiteral("引数で指定されたファイルは見つかりませんでした。\n") + fileName);
        close();
        return;
    }
    const TParamFile request = TTavolex::LoadParamFile(fileName);
    // A request without a usable extension ends the tool before anything is read or written.
    if (request.Ext.isEmpty() || !TTavolex::IsValidExt(request.Ext)) {
        Warn(request.Ext.isEmpty() ? QStringLiteral("拡張子が設定されていません。")
                                   : QStringLiteral("拡張子に間違いがあります。"));
        close();
        return;
    }
    FUi->StaticTextExt->setText(request.Ext);
    FUi->EditNewCommand->setText(request.Command);
    FUi->EditNewFileType->setText(request.FileType);
    FUi->EditNewIconFile->setText(request.IconFile);
    FUi->EditNewIconIndex->setText(QString::number(request.IconIndex));
    // The preview draws image 0 for a negative index, while ActionExtLinkExecute refuses such an
    // index.
    DrawIconImage(request.IconFile, qMax(0, IconIndexOf(FUi->EditNewIconIndex->text())), FUi->ImageNewIcon);
    FUi->LabelUser->setText(QStringLiteral("対象：") + TTavolex::GetTargetUserText(request));

    const QString& ext = request.Ext;
    // These reads go through the merged search paths, so they show what the current user gets even
    // when the request targets all users.
    FUi->EditOldCommand->setText(TLinkExtention::GetCommand(ext));
    FUi->EditOldFileType->setText(TLinkExtention::GetFileTypeName(ext));
    const TIconInfo icon = TLinkExtention::GetIconInfo(ext);
    FUi->EditOldIconFile->setText(icon.FileName);
    FUi->EditOldIconIndex->setText(QString::number(icon.Index));
    DrawIconImage(icon.FileName, icon.Index, FUi->ImageOldIcon);
    // The command alone decides whether an association counts as present, whatever name or icon
    // was found.
    const bool none = FUi->EditOldCommand->text().isEmpty();
    FUi->PanelOld->setVisible(!none);
    FUi->PanelNone->setVisible(none);

    // The button was bound to registering in the constructor; a removal rebinds it and needs no
    // new values.
    if (request.TaskCommand == TTavolex::CommandUnlink) {
        FUi->GroupBoxNew->hide();
        UseAction(FUi->ActionExtUnlink);
    }
    FCloseAfter = request.TaskClose;
    FAllUsers = request.UserAll;
}

bool TFormTavolexMain::CanExtractIcon(const QString& fileName, int index) {
    // Decodes the image instead of only checking the index, so a damaged file is refused too.
    return !ReadIcon(fileName, index).isNull();
}

void TFormTavolexMain::DrawIconImage(const QString& fileName, int index, QLabel* image) {
    QPixmap picture(IconSize, IconSize);
    // The white square is what remains when the icon cannot be read, so the label never keeps an
    // earlier picture.
    picture.fill(Qt::white);
    const QImage icon = ReadIcon(fileName, index);
    if (!icon.isNull()) {
        // The block ends the painter before the pixmap goes to the label. Proportions are kept, so
        // a 64x32 image covers 32x16 at the top left.
        QPainter painter(&picture);
        painter.drawImage(QPoint(0, 0),
                          icon.scaled(IconSize, IconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    image->setPixmap(picture);
}

void TFormTavolexMain::ActionExtLinkExecute() {
    const QString ext = FUi->StaticTextExt->text();
    if (ext.isEmpty())
        return Warn(QStringLiteral("拡張子が設定されていません。"));
    if (FUi->EditNewCommand->text().isEmpty())
        return Warn(QStringLiteral("実行プログラムが設定されていません。"));
    const int index = IconIndexOf(FUi->EditNewIconIndex->text());
    if (index < 0 || !CanExtractIcon(FUi->EditNewIconFile->text(), index))
        return Warn(QStringLiteral("アイコンが設定されていません"));
    if (UiServices().MessageDlg(
            this,
            QStringLiteral("拡張子「") + ext + QStringLiteral("」の関連づけを登録します。\nよろしいですか？"),
            TMsgDlgType::Confirmation, TMsgDlgButtons::YesNoCancel) != TModalResult::Yes)
        return;
    {
        // The block ends the cursor object's life before the message opens. If Link throws,
        // neither the message nor CloseAfterTask is reached.
        const auto cursor = CreateCursorHourGlass();
        TLinkExtention::Link(ext, FUi->EditNewCommand->text(), FUi->EditNewIconFile->text(), index,
                             FUi->EditNewFileType->text(), FAllUsers);
    }
    UiServices().MessageDlg(this, QStringLiteral("関連づけを登録しました。"), TMsgDlgType::Information,
                            TMsgDlgButtons::Ok);
    CloseAfterTask();
}

void TFormTavolexMain::ActionExtUnlinkExecute() {
    const QString ext = FUi->StaticTextExt->text();
    if (ext.isEmpty())
        return Warn(QStringLiteral("拡張子が設定されていません。"));
    {
        const auto cursor = CreateCursorHourGlass();
        TLinkExtention::Unlink(ext, FAllUsers);
    }
    UiServices().MessageDlg(this, QStringLiteral("関連づけを削除しました。"), TMsgDlgType::Information,
                            TMsgDlgButtons::Ok);
    CloseAfterTask();
}

void TFormTavolexMain::CloseAfterTask() {
    // Only the value 1 closes the window; the default 0 leaves it open.
    if (FCloseAfter == 1)
        close();
}
