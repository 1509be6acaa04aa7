#pragma once

#include <QString>

#include "ui/common/UiServices.h"

class QWidget;

// Lets the user pick a folder through UiServices(); true with the chosen folder when confirmed.
// The first form offers one file type, "すべてのファイル" for "*.*".
bool SelectDirectory(QWidget* owner, const QString& title, const QString& prompt,
                     const QString& initialFolder, QString& folder);
bool SelectDirectory(QWidget* owner, const QString& title, const QString& prompt,
                     const QString& initialFolder, const TFileDialogFileTypeDynArray& fileTypes,
                     QString& folder);
