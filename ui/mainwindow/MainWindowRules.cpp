/*
 * Pure functions that turn paths, positions and stored bounds into the main window's decisions and
 * texts; they keep no state, so they can be called in any order.
 */
#include "ui/mainwindow/MainWindowRules.h"

#include <QFileInfo>

// Only the file name is searched for the dot, so a dotted folder does not count: "data.csv/readme"
// is Ignored, while "list.bak.csv" is Csv.
TMainWindowRules::TDroppedFile TMainWindowRules::DroppedFileKind(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return TDroppedFile::Ignored;
    const QString ext = name.mid(dot).toUpper();
    if (ext == QLatin1String(".PLMX"))
        return TDroppedFile::Project;
    if (ext == QLatin1String(".CSV"))
        return TDroppedFile::Csv;
    return TDroppedFile::Ignored;
}

QString TMainWindowRules::Caption(const QString& projectFileName) {
    const QString title = QStringLiteral("Pelmora");
    if (projectFileName.isEmpty())
        return title;
    return title + QStringLiteral(" - ") + QFileInfo(projectFileName).fileName();
}

QString TMainWindowRules::RecentProjectCaption(int position, const QString& path) {
    return QStringLiteral("&") + QString::number(position) + QStringLiteral(".") + path;
}

QRect TMainWindowRules::PlaceOnScreens(int left, int top, int width, int height, const QSize& defaultSize,
                                       const QList<QRect>& screens, const QRect& primary) {
    // Bounds well inside int, so the rectangle's arithmetic cannot overflow.
    constexpr int Limit = 1 << 20;
    // One bad side discards both: a width of 0 with a height of 600 gives the default size, not a
    // mix.
    const QSize size =
        width > 0 && width <= Limit && height > 0 && height <= Limit ? QSize(width, height) : defaultSize;
    const QRect stored(QPoint(qBound(-Limit, left, Limit), qBound(-Limit, top, Limit)), size);
    // Touching a screen is enough, so a window that hangs partly over an edge comes back exactly
    // where it was.
    for (const QRect& screen : screens)
        if (screen.intersects(stored))
            return stored;
    QRect centred(QPoint(0, 0), size);
    centred.moveCenter(primary.center());
    return centred;
}

QString TMainWindowRules::ProjectFileFilter() {
    return QStringLiteral("プロジェクトファイル(*.PLMX)|*.PLMX;*.plmx");
}

QString TMainWindowRules::CsvFileFilter() {
    return QStringLiteral(
        "CSVファイル(*.CSV)|*.CSV;*.csv|テキストファイル(*.TXT)|*.TXT;*.txt|すべてのファイル(*.*)|*.*");
}
