#include "ui/sendrun/LogLines.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

// Lines read back exactly as given, whatever they hold and wherever they fall: empty, Latin-1 up to
// U+00FF and NUL, Japanese, a surrogate pair and a lone surrogate, a UTF-16 line after a line of
// odd length, and lines that fill several blocks or are longer than one.
TEST(LogLines, GivesBackEveryLineAsGiven) {
    const QString kinds[] = {QString(),
                             QStringLiteral("250 ok"),
                             QStringLiteral("é ÿ \t") + QChar(0) + QStringLiteral("end"),
                             QStringLiteral("1通目のメールを送信します。"),
                             QStringLiteral("a"),
                             QStringLiteral("𠮷野家 ") + QChar(0xD800) + QStringLiteral(" lone"),
                             QString(70000, u'x'),
                             QString(40000, u'本')};
    QStringList given;
    TLogLines lines;
    for (int i = 0; i < 3000; ++i) {
        const QString& kind = kinds[size_t(i) % std::size(kinds)];
        given << (kind.size() > 100 && i > 16 ? QString::number(i) : kind + QString::number(i % 3));
        lines.Append(given.last());
    }
    ASSERT_EQ(lines.Size(), given.size());
    for (qsizetype i = 0; i < given.size(); ++i)
        ASSERT_EQ(lines.Line(i), given[i]) << i;
    lines.Clear();
    EXPECT_TRUE(lines.IsEmpty());
    lines.Append(QStringLiteral("新しい行"));
    EXPECT_EQ(lines.Line(0), QStringLiteral("新しい行"));
}

}  // namespace
