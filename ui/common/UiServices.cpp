#include "ui/common/UiServices.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

IUiServices*& Current() {
    static TQtUiServices desktop;
    static IUiServices* current = &desktop;
    return current;
}

}  // namespace

bool TQtUiServices::OpenPath(const QString& path) {
    return !path.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool TQtUiServices::OpenUrl(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
                           scheme != QLatin1String("mailto")))
        return false;
    return QDesktopServices::openUrl(url);
}

bool TQtUiServices::SelectDirectory(QWidget* owner, const TSelectDirectoryRequest& request, QString& folder) {
    QFileDialog dialog(owner, request.Title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::FileName, request.Prompt);
    QStringList filters;
    for (const TFileDialogFileType& type : request.FileTypes)
        filters.append(QStringLiteral("%1 (%2)").arg(type.DisplayName, type.FileMask));
    dialog.setNameFilters(filters);
    if (QFileInfo(request.InitialFolder).isDir())
        dialog.setDirectory(request.InitialFolder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    folder = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    return true;
}

IUiServices& UiServices() {
    return *Current();
}

TUiServicesScope::TUiServicesScope(IUiServices& services) : FPrevious(Current()) {
    Current() = &services;
}

TUiServicesScope::~TUiServicesScope() {
    Current() = FPrevious;
}
