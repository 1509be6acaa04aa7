// The main window's display-free rules: dropped files, captions, placement, filters.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <climits>

#include "support/QtPrinters.h"
#include "ui/common/UiServices.h"
#include "ui/mainwindow/MainWindowRules.h"

namespace {

using TDropped = TMainWindowRules::TDroppedFile;

// Only the text after the last dot of the file name counts. In "/a/b.csv.txt" that is txt, so the
// file is ignored, and in "/a.csv/b" the dot belongs to the folder, so the file has no extension.
TEST(MainWindowRulesTest, DroppedFilesGoByTheirLastExtensionInEitherCase) {
    const struct {
        const char* FPath;
        TDropped FKind;
    } cases[] = {
        {"/a/b.PLMX", TDropped::Project}, {"/a/b.plmx", TDropped::Project},
        {"/a/b.Plmx", TDropped::Project}, {"/a/b.csv", TDropped::Csv},
        {"/a/b.CSV", TDropped::Csv},      {"/a/b.csv.txt", TDropped::Ignored},
        {"/a/b.txt.csv", TDropped::Csv},  {"/a/b", TDropped::Ignored},
        {"/a.csv/b", TDropped::Ignored},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TMainWindowRules::DroppedFileKind(QString::fromUtf8(c.FPath)), c.FKind) << c.FPath;
}

TEST(MainWindowRulesTest, CaptionAndRecentEntries) {
    EXPECT_EQ(TMainWindowRules::Caption(QString()), QStringLiteral("Pelmora"));
    // The caption takes the file name without its folder, while a recent entry shows the full
    // path.
    EXPECT_EQ(TMainWindowRules::Caption(QStringLiteral("/home/u/案内.PLMX")),
              QStringLiteral("Pelmora - 案内.PLMX"));
    EXPECT_EQ(TMainWindowRules::RecentProjectCaption(0, QStringLiteral("/p/a.PLMX")),
              QStringLiteral("&0./p/a.PLMX"));
    // With two digits the & still stands before the first one, so entry 12 has 1 as its mnemonic.
    EXPECT_EQ(TMainWindowRules::RecentProjectCaption(12, QStringLiteral("/p/b.PLMX")),
              QStringLiteral("&12./p/b.PLMX"));
}

TEST(MainWindowRulesTest, APlacementOffEveryScreenIsCentredOnThePrimary) {
    const QRect primary(0, 0, 1920, 1080);
    // The second screen lies to the right of the primary, so x = 2000 is a valid position on it.
    const QList<QRect> screens{primary, QRect(1920, 0, 1280, 1024)};
    const QSize defaults(700, 555);
    const auto place = [&](int left, int top, int width, int height) {
        return TMainWindowRules::PlaceOnScreens(left, top, width, height, defaults, screens, primary);
    };
    EXPECT_EQ(place(2000, 100, 700, 555), QRect(2000, 100, 700, 555));
    // Runs from x = -300 to 339 and from y = -100 to 379, so part of it is on the primary screen.
    // That is enough for it to stay where it was.
    EXPECT_EQ(place(-300, -100, 640, 480), QRect(-300, -100, 640, 480));
    const struct {
        int FLeft, FTop, FWidth, FHeight;
        QSize FSize;
    } centred[] = {
        {5000, 3000, 640, 480, QSize(640, 480)},
        {INT_MAX, INT_MIN, 640, 480, QSize(640, 480)},
        // Sizes from a corrupt settings file.
        {5000, 0, -5, 480, defaults},
        {5000, 100, INT_MAX, INT_MAX, defaults},
        {5000, 100, 640, 0, defaults},
    };
    for (const auto& c : centred) {
        // One unusable side replaces the whole size: -5 by 480 becomes 700 by 555 and not 700 by
        // 480.
        const QRect placed = place(c.FLeft, c.FTop, c.FWidth, c.FHeight);
        EXPECT_EQ(placed.size(), c.FSize) << c.FLeft << " " << c.FWidth;
        EXPECT_EQ(placed.center(), primary.center()) << c.FLeft << " " << c.FWidth;
    }
}

TEST(MainWindowRulesTest, FileFiltersMatchBothCases) {
    const QString folder = QDir::tempPath();
    for (const QString& filter : {TMainWindowRules::ProjectFileFilter(), TMainWindowRules::CsvFileFilter()}) {
        const QStringList qt = ToQtNameFilters(filter);
        ASSERT_FALSE(qt.isEmpty());
        const QString first = qt.first();
        // One name in upper case, tested as it is and in lower case against the masks of the
        // filter.
        const QString upper = first.contains("PLMX") ? "x.PLMX" : "x.CSV";
        bool upperMatched = false;
        bool lowerMatched = false;
        // Takes the masks from the parentheses at the end of the filter, separated by spaces.
        const QString masks = QRegularExpression(QStringLiteral(R"(\(([^()]*)\)$)")).match(first).captured(1);
        for (const QString& mask : masks.split(' ')) {
            // The expression is case-sensitive, as file names are on Linux, so a filter with a
            // mask for just one case fails.
            const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(mask));
            upperMatched |= re.match(upper).hasMatch();
            lowerMatched |= re.match(upper.toLower()).hasMatch();
        }
        EXPECT_TRUE(upperMatched && lowerMatched) << first.toStdString();
    }
}

}  // namespace
