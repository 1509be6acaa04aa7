/*
 * Fills a dialog with the application's name, version entries and product address, and makes the
 * address behave like a link. The address widget is styled by hand and watched by an event filter,
 * which passes a left click to URLClick; that method reads the address back from the widget and
 * opens it.
 */
#include "ui/dialogs/FormAboutBox.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QUrl>

#include "text/system/kAppInfo.h"
#include "ui/common/UiServices.h"
#include "ui_FormAboutBox.h"

namespace {
constexpr int FileVersionEntry = 3;
constexpr int LegalCopyrightEntry = 5;
}  // namespace

TFormAboutBox::TFormAboutBox(QWidget* owner) : QDialog(owner), FUi(std::make_unique<Ui::TFormAboutBox>()) {
    FUi->setupUi(this);
    FUi->ProgramIcon->setPixmap(QPixmap(QApplication::applicationDirPath() + QStringLiteral("/pelmora.png")));
    const TkAppInfo info;
    FUi->ProductName->setText(QApplication::applicationName());
    FUi->Version->setText(info.GetVersionInfo(FileVersionEntry));
    FUi->Copyright->setText(QStringLiteral("Copyright ") + info.GetVersionInfo(LegalCopyrightEntry));
    FUi->URL->setText(ProductUrl());
    QFont font = FUi->URL->font();
    font.setUnderline(true);
    FUi->URL->setFont(font);
    QPalette palette = FUi->URL->palette();
    // The link colour comes from the widget's own palette, so it fits the colour scheme in use.
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Link));
    FUi->URL->setPalette(palette);
    FUi->URL->installEventFilter(this);
    connect(FUi->OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

TFormAboutBox::~TFormAboutBox() = default;

QString TFormAboutBox::ProductUrl() {
    return QStringLiteral(PELMORA_PRODUCT_URL);
}

bool TFormAboutBox::eventFilter(QObject* watched, QEvent* event) {
    // The release counts, not the press. The event still goes on to QDialog, so the widget gets it
    // as usual.
    if (watched == FUi->URL && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        URLClick();
    return QDialog::eventFilter(watched, event);
}

void TFormAboutBox::URLClick() {
    // Only web pages; a failure to open one is not reported.
    const QUrl url(FUi->URL->text());
    const QString scheme = url.scheme().toLower();
    // An address with another scheme, such as file, or with none at all is ignored.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        UiServices().OpenUrl(url);
}
