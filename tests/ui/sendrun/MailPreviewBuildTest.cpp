// The preview's build loop without a window: a recording host on a fake clock that moves one
// millisecond each time it is read.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "mail/merge/CsvMailMaker.h"
#include "platform/Exception.h"
#include "support/QtPrinters.h"
#include "ui/sendrun/MailPreviewBuild.h"

namespace {

struct TRecordingHost : IMailPreviewBuildHost {
    struct TShown {
        qint64 FAt;
        int FPosition;
    };
    void Pump() override {
        FPumps.push_back(FNow);
        if (FOnPump)
            FOnPump(int(FPumps.size()));
    }
    qint64 MonotonicMs() const override { return FNow++; }
    void ShowProgress(int position, int count) override {
        FProgress.push_back({FNow, position});
        EXPECT_EQ(count, FExpectedCount);
    }
    void ShowMailCount(int count) override { FCounts.push_back(count); }
    void AddLogEntries(const QStringList& entries) override { FLog += entries; }

    mutable qint64 FNow = 1000;
    int FExpectedCount = 0;
    std::vector<qint64> FPumps;
    std::vector<TShown> FProgress;
    std::vector<int> FCounts;
    QStringList FLog;
    std::function<void(int)> FOnPump;
};

// Row i sends to its column A; rows whose address is "bad" log a problem.
TCsv::TRowMapDynArray Rows(int count) {
    TCsv::TRowMapDynArray rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(
            {i + 1, {i % 100 == 7 ? QStringLiteral("bad") : QStringLiteral("u%1@example.jp").arg(i)}});
    return rows;
}

IMailDataPtr Template(const QString& subject = QStringLiteral("ご案内 <#p col=A>")) {
    IMailDataPtr mail = EMail::CreateMailData();
    mail->SetFrom(
        EMail::CreateMailAddressPair(QStringLiteral("事務局"), QStringLiteral("office@example.jp")));
    mail->AddRecipients(QString(), QStringLiteral("<#p col=A>"));
    mail->SetSubject(subject);
    mail->SetBody(QStringLiteral("本文"));
    return mail;
}

TEST(MailPreviewBuildTest, BuildsEveryRowAndShowsAtMostEveryFiftyMs) {
    constexpr int count = 1000;
    TRecordingHost host;
    host.FExpectedCount = count;
    TMailPreviewBuild build(host);
    TCsvMailMaker maker(Rows(count), Template(), false);
    ASSERT_TRUE(build.Run(maker));
    EXPECT_TRUE(build.IsComplete());
    EXPECT_FALSE(build.IsBuilding());

    ASSERT_EQ(build.GetMails().size(), size_t(count));
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(build.GetMails()[size_t(i)].first, i + 1);
    EXPECT_EQ(build.GetMails()[3].second->GetSubject(), QStringLiteral("ご案内 u3@example.jp"));
    // The list ends with every mail, the log with every logged row in order.
    EXPECT_EQ(host.FCounts.back(), count);
    EXPECT_TRUE(std::is_sorted(host.FCounts.begin(), host.FCounts.end()));
    ASSERT_EQ(host.FLog.size(), count / 100);
    EXPECT_TRUE(host.FLog[0].startsWith(QStringLiteral("8行目："))) << host.FLog[0].toStdString();
    EXPECT_TRUE(host.FLog.last().contains(QStringLiteral("「bad」"))) << host.FLog.last().toStdString();
    // The build keeps what it logged by mail, line by line: all of it, or that of the mails asked for.
    const auto linesOf = [](const QStringList& entries) {
        return entries.join(QString()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    };
    EXPECT_EQ(build.GetLogLines(), linesOf(host.FLog));
    EXPECT_EQ(build.GetLogLines({6, 7, 8, 207, 5000}), linesOf({host.FLog[0], host.FLog[2]}));
    EXPECT_TRUE(build.GetLogLines({0, 8}).isEmpty());

    // The first mail shows at once, then no closer than the throttle, and what is shown is
    // painted at once; the events are handled before the first mail and then every PumpMs.
    ASSERT_GE(host.FProgress.size(), 2u);
    EXPECT_EQ(host.FProgress[0].FPosition, 1);
    for (size_t i = 0; i < host.FProgress.size(); ++i) {
        const qint64 at = host.FProgress[i].FAt;
        EXPECT_TRUE(std::any_of(host.FPumps.begin(), host.FPumps.end(), [&](qint64 pump) {
            return pump >= at && pump <= at + 2;
        })) << at;
        if (i == 0)
            continue;
        EXPECT_GE(at - host.FProgress[i - 1].FAt, TMailPreviewBuild::ProgressMs);
        EXPECT_GT(host.FProgress[i].FPosition, host.FProgress[i - 1].FPosition);
    }
    ASSERT_GE(host.FPumps.size(), 10u);
    for (size_t i = 1; i < host.FPumps.size(); ++i)
        EXPECT_LE(host.FPumps[i] - host.FPumps[i - 1], TMailPreviewBuild::PumpMs + 4);
    EXPECT_LE(host.FPumps.size(),
              size_t(host.FNow - 1000) / TMailPreviewBuild::PumpMs + host.FProgress.size());
}

TEST(MailPreviewBuildTest, CancelStopsBeforeTheNextMailAndKeepsWhatWasBuilt) {
    TRecordingHost host;
    host.FExpectedCount = 500;
    TMailPreviewBuild build(host);
    TCsvMailMaker maker(Rows(500), Template(), false);
    host.FOnPump = [&](int pump) {
        if (pump == 4)
            build.Cancel();
    };
    EXPECT_FALSE(build.Run(maker));
    EXPECT_FALSE(build.IsComplete());
    EXPECT_FALSE(build.IsBuilding());
    const size_t built = build.GetMails().size();
    EXPECT_GT(built, 0u);
    EXPECT_LT(built, 500u);
    EXPECT_EQ(host.FPumps.size(), 4u);
    // Where it stopped is shown: the list and the progress of the mail not built.
    EXPECT_EQ(host.FCounts.back(), int(built));
    EXPECT_EQ(host.FProgress.back().FPosition, int(built) + 1);

    // A new run starts afresh.
    host.FOnPump = nullptr;
    TCsvMailMaker again(Rows(500), Template(), false);
    EXPECT_TRUE(build.Run(again));
    EXPECT_EQ(build.GetMails().size(), 500u);
}

TEST(MailPreviewBuildTest, CancelBeforeTheFirstMailAndAnEmptyBuild) {
    TRecordingHost host;
    TMailPreviewBuild build(host);
    TCsvMailMaker empty({}, Template(), false);
    EXPECT_TRUE(build.Run(empty));
    EXPECT_TRUE(build.GetMails().empty());
    EXPECT_EQ(host.FCounts, std::vector<int>{0});
    EXPECT_TRUE(host.FProgress.empty());

    host.FExpectedCount = 5;
    host.FOnPump = [&](int) { build.Cancel(); };
    TCsvMailMaker maker(Rows(5), Template(), false);
    EXPECT_FALSE(build.Run(maker));
    EXPECT_TRUE(build.GetMails().empty());
}

TEST(MailPreviewBuildTest, AFailureOfMailBuildingEndsTheBuild) {
    TRecordingHost host;
    host.FExpectedCount = 3;
    TMailPreviewBuild build(host);
    TCsvMailMaker maker(Rows(3), Template(QStringLiteral("<#p col=A value=100%>")), false);
    EXPECT_THROW(build.Run(maker), EConvertError);
    EXPECT_FALSE(build.IsBuilding());
    EXPECT_FALSE(build.IsComplete());
    EXPECT_TRUE(build.GetMails().empty());
}

}  // namespace
