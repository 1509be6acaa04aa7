/*
 * Checks that a hint is split at a bar into tooltip and status tip, on actions and on widgets
 * alike.
 */
#include "ui/common/Hints.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>

#include "support/QtPrinters.h"

namespace {

TEST(HintsTest, HintsSplitIntoTooltipAndStatusTip) {
    // The first bar alone splits, so a|b|c gives a and b|c. A hint without a bar serves as both
    // texts.
    struct {
        const char* hint;
        const char* tip;
        const char* status;
    } const cases[] = {
        {"開く|プロジェクトを開きます。", "開く", "プロジェクトを開きます。"},
        {"メールを送信します。", "メールを送信します。", "メールを送信します。"},
        {"a|b|c", "a", "b|c"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        // A new action for each case, so that a text left over from the case before cannot pass
        // for a new one.
        QAction action;
        SetHint(&action, QString::fromUtf8(c.hint));
        EXPECT_EQ(action.toolTip(), QString::fromUtf8(c.tip)) << c.hint;
        EXPECT_EQ(action.statusTip(), QString::fromUtf8(c.status)) << c.hint;
    }
    QLineEdit edit;
    SetHint(&edit, QStringLiteral("件名|メールの件名です。"));
    EXPECT_EQ(edit.toolTip(), QStringLiteral("件名"));
    EXPECT_EQ(edit.statusTip(), QStringLiteral("メールの件名です。"));
}

}  // namespace
