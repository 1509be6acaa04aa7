/*
 * Checks the wrappers that turn an exception into a message instead of letting it leave a slot.
 * Guarded runs a callable at once and tells by its result whether it finished, while GuardedSlot
 * wraps one for connecting to a signal.
 */
#include "ui/common/SlotGuard.h"

#include <gtest/gtest.h>

#include <QAction>
#include <stdexcept>

#include "platform/Exception.h"
#include "support/QtPrinters.h"
#include "support/ui/TestUiServices.h"

namespace {

TEST(SlotGuardTest, GuardShowsFailuresInsteadOfPassingThemOn) {
    TTestUiServices services;
    // One answer is queued for each message expected: the two failures below show one each, the
    // successful run none.
    services.AnswerMessage(TModalResult::Ok);
    services.AnswerMessage(TModalResult::Ok);
    EXPECT_FALSE(
        Guarded(nullptr, [] { throw EConvertError(QStringLiteral("'x' は有効な整数値ではありません")); }));
    EXPECT_FALSE(Guarded(nullptr, [] { throw std::runtime_error("boom"); }));
    EXPECT_TRUE(Guarded(nullptr, [] {}));
    ASSERT_EQ(services.Messages.size(), 2);
    EXPECT_EQ(services.Messages[0].Text, QStringLiteral("'x' は有効な整数値ではありません"));
    // EConvertError is shown as a warning, std::runtime_error as an error, both with the text of
    // the exception.
    EXPECT_EQ(services.Messages[0].Type, TMsgDlgType::Warning);
    EXPECT_EQ(services.Messages[1].Text, QStringLiteral("boom"));
    EXPECT_EQ(services.Messages[1].Type, TMsgDlgType::Error);

    // As a connected slot, with and without the signal's arguments.
    services.AnswerMessage(TModalResult::Ok);
    QAction action;
    // The start value -1 tells a slot that never ran from one called with false, which would store
    // 0.
    int seen = -1;
    QObject::connect(&action, &QAction::toggled, &action, GuardedSlot(nullptr, [&](bool on) { seen = on; }));
    QObject::connect(&action, &QAction::triggered, &action,
                     GuardedSlot(nullptr, [] { throw Exception(QStringLiteral("失敗")); }));
    action.setCheckable(true);
    // Triggering a checkable action toggles it and then emits triggered, so both slots run: seen
    // becomes 1 and the second slot adds the third message.
    action.trigger();
    EXPECT_EQ(seen, 1);
    ASSERT_EQ(services.Messages.size(), 3);
    EXPECT_EQ(services.Messages[2].Text, QStringLiteral("失敗"));
}

}  // namespace
