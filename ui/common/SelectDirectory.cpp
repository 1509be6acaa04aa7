/*
 * Both forms end in one request to UiServices(), which shows the dialog: the first adds its
 * default file type and calls the second, and the result is passed back unchanged.
 */
#include "ui/common/SelectDirectory.h"

bool SelectDirectory(QWidget* owner, const QString& title, const QString& prompt,
                     const QString& initialFolder, QString& folder) {
    return SelectDirectory(
        owner, title, prompt, initialFolder,
        {TFileDialogFileType::Create(QStringLiteral("すべてのファイル"), QStringLiteral("*.*"))}, folder);
}

bool SelectDirectory(QWidget* owner, const QString& title, const QString& prompt,
                     const QString& initialFolder, const TFileDialogFileTypeDynArray& fileTypes,
                     QString& folder) {
    return UiServices().SelectDirectory(owner, {title, prompt, initialFolder, fileTypes}, folder);
}
