#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

// The main window's rules that need no display: what a dropped file is, the caption, the recent
// list's captions, where a stored placement may go, and the file-dialog filters.
class TMainWindowRules {
public:
    enum class TDroppedFile { Ignored, Project, Csv };

    // By the extension from the last dot, compared upper-cased.
    static TDroppedFile DroppedFileKind(const QString& path);
    // The application title alone for a project without file, else the title, " - " and the name.
    static QString Caption(const QString& projectFileName);
    // "&" + position + "." + path.
    static QString RecentProjectCaption(int position, const QString& path);
    // The stored bounds when they meet one of the screens, else the same size centred on the
    // primary screen. A size no window has (from a corrupt settings file) is the default size.
    static QRect PlaceOnScreens(int left, int top, int width, int height, const QSize& defaultSize,
                                const QList<QRect>& screens, const QRect& primary);

    // The dialogs' type lists; each mask matches both cases of its extension.
    static QString ProjectFileFilter();
    static QString CsvFileFilter();
};
