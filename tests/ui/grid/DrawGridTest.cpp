#include "ui/grid/DrawGrid.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "support/ui/WindowTest.h"

namespace {

QImage Drawn(const QString& text, const QFont& font, const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.drawText(QRect(QPoint(), size), Qt::AlignLeft | Qt::AlignTop, text);
    return image;
}

// Whatever a cell holds, drawing only its visible part gives the same picture as drawing it whole,
// and the part stays small when the text is huge.
TEST(DrawGrid, VisibleTextDrawsAsTheWholeTextAndStaysSmall) {
    TDrawGrid grid;
    const QFont font = grid.font();
    const QFontMetrics metrics(font);
    const QString kanji = QStringLiteral("東京都千代田区丸の内");
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"short", QStringLiteral("山田 太郎")},
        {"one long line", kanji.repeated(20000)},
        {"long lines", (kanji.repeated(300) + u'\n').repeated(200)},
        {"line separators", (kanji.repeated(300) + QChar::LineSeparator).repeated(200)},
        {"surrogate pairs", QString::fromUtf8("𠮷野家").repeated(5000)},
        {"combining marks", (QStringLiteral("か") + QChar(0x3099)).repeated(5000)},
        {"blank lines then text", QString(300, u'\n') + kanji},
    };
    // Heights that show a last line in part.
    const int spacing = metrics.lineSpacing();
    for (const QSize size : {QSize(120, spacing * 3 / 2), QSize(300, spacing * 11 / 2), QSize(0, 0)}) {
        for (const auto& c : cases) {
            const QString visible = TDrawGrid::VisibleText(c.text, size, metrics);
            EXPECT_LE(visible.size(), (size.height() / spacing + 1) * (size.width() * 4 + 17)) << c.name;
            if (!size.isEmpty()) {
                EXPECT_EQ(Drawn(visible, font, size), Drawn(c.text, font, size))
                    << c.name << " in " << size.width() << "x" << size.height();
            }
        }
    }
    // Nothing is cut inside a surrogate pair.
    const QString pairs =
        TDrawGrid::VisibleText(u'a' + QString::fromUtf8("𠮷").repeated(1000), QSize(10, 10), metrics);
    EXPECT_FALSE(pairs.back().isHighSurrogate());
}

}  // namespace
