#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>

#include "mail/project/ConfigFile.h"
#include "support/QtPrinters.h"
#include "support/ScopedXdgHome.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "text/csv/GlobalCsv.h"
#include "ui/sendrun/FormSendMailSave.h"

namespace {

const char* const FrameNames[] = {"FrameSendMailSaveWaiting", "FrameSendMailSaveSuccess",
                                  "FrameSendMailSaveFailure"};

class FormSendMailSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        TConfigFile::Clear();
        auto csv = std::make_unique<TCsv>();
        ASSERT_TRUE(csv->LoadFromString(
            QStringLiteral("a,b\r\nr1,\"改行\r\nあり\"\r\nr2,x\r\nr3,y\r\nr4,z\r\nr5,w\r\n"), 0));
        TGlobalCsv::GetInstance().SetCsv(std::move(csv));
        // Mail i stands for CSV row i + 1; the last one is a test mail without a row.
        for (int i = 0; i < 5; ++i)
            FMails.emplace_back(i + 1, EMail::CreateMailData());
        FMails.emplace_back(-1, EMail::CreateMailData());
    }
    void TearDown() override {
        TGlobalCsv::GetInstance().SetCsv(nullptr);
        TConfigFile::Clear();
    }

    static QCheckBox& Check(QWidget& dialog, int group) {
        return *Control<QCheckBox>(*Control<QWidget>(dialog, FrameNames[group]), "CheckBoxName");
    }
    static QComboBox& FileName(QWidget& dialog, int group) {
        return *Control<QComboBox>(*Control<QWidget>(dialog, FrameNames[group]), "ComboBoxFileName");
    }
    static QComboBox& TypeSave(QWidget& dialog, int group) {
        return *Control<QComboBox>(*Control<QWidget>(dialog, FrameNames[group]), "ComboBoxTypeSave");
    }
    static void Save(QWidget& dialog) { Control<QPushButton>(dialog, "BtnSave")->click(); }
    static QByteArray Read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void WriteFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    ScopedXdgHome FHome;
    TTestUiServices FServices;
    std::vector<TRowMailData> FMails;
    std::deque<int> FWaiting{3, 4};
    std::vector<int> FSuccess{1, 0, 5};
    std::vector<int> FFailure;
};

TEST_F(FormSendMailSaveTest, FramesShowTheirGroupsAndTheStoredTargets) {
    TConfigFile::GetInstance().AddCsvFileNameHistory(QStringList{"/old/b.csv", "/old/a.csv"});
    TFormSendMailSave dialog(nullptr, FMails, FWaiting, FSuccess, FFailure);
    TSendMailSaveInfoList targets;
    targets.SetItem(0, {false, "/w.csv", TSendMailSaveInfo::Append});
    targets.SetItem(1, {true, "/s.csv", TSendMailSaveInfo::Overwrite});
    targets.SetItem(2, {true, "/f.csv", TSendMailSaveInfo::Overwrite});
    dialog.SetSendMailSaveInfoList(targets);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("送信結果CSV保存"));
    EXPECT_EQ(Check(dialog, 0).text(), QStringLiteral("(&1)送信待ちメール(2件)"));
    EXPECT_EQ(Check(dialog, 1).text(), QStringLiteral("(&2)送信成功メール(3件)"));
    EXPECT_EQ(Check(dialog, 2).text(), QStringLiteral("(&3)送信失敗メール(0件)"));
    EXPECT_FALSE(Check(dialog, 0).isChecked());
    EXPECT_FALSE(Control<QGroupBox>(*Control<QWidget>(dialog, FrameNames[0]), "GroupBox1")->isEnabled());
    EXPECT_EQ(TypeSave(dialog, 0).currentText(), QStringLiteral("追記"));
    EXPECT_EQ(FileName(dialog, 1).currentText(), QStringLiteral("/s.csv"));
    EXPECT_EQ(FileName(dialog, 1).count(), 2);
    EXPECT_EQ(FileName(dialog, 1).itemText(0), QStringLiteral("/old/a.csv"));
    // An empty group cannot be chosen, but a stored target keeps it checked.
    EXPECT_FALSE(Check(dialog, 2).isEnabled());
    EXPECT_TRUE(Check(dialog, 2).isChecked());

    Check(dialog, 0).setChecked(true);
    for (const char* name : {"ComboBoxFileName", "BtnReffer", "ComboBoxTypeSave", "LabelFileName"})
        EXPECT_TRUE(Control<QWidget>(*Control<QWidget>(dialog, FrameNames[0]), name)->isEnabled()) << name;
    Check(dialog, 0).setChecked(false);
    EXPECT_FALSE(Control<QWidget>(*Control<QWidget>(dialog, FrameNames[0]), "BtnReffer")->isEnabled());

    FServices.AnswerSaveFile(QStringLiteral("/chosen/rows.CSV"));
    Control<QPushButton>(*Control<QWidget>(dialog, FrameNames[1]), "BtnReffer")->click();
    EXPECT_EQ(FileName(dialog, 1).currentText(), QStringLiteral("/chosen/rows.CSV"));
    EXPECT_EQ(FServices.FileRequests.last().Filter,
              QStringLiteral("CSVファイル(*.CSV)|*.CSV|すべてのファイル(*.*)|*.*"));
    SaveScreenshot(dialog);
}

TEST_F(FormSendMailSaveTest, WritesTheRowsOfEachCheckedGroup) {
    const QString waiting = FHome.Path("waiting.csv");
    const QString sent = FHome.Path("sent.csv");
    const QString failed = FHome.Path("failed.csv");
    WriteFile(waiting, "old,row\r\n");
    WriteFile(failed, "stale,row\r\n");
    TFormSendMailSave dialog(nullptr, FMails, FWaiting, FSuccess, FFailure);
    TSendMailSaveInfoList targets;
    targets.SetItem(0, {true, waiting, TSendMailSaveInfo::Append});
    targets.SetItem(1, {true, sent, TSendMailSaveInfo::Overwrite});
    targets.SetItem(2, {true, failed, TSendMailSaveInfo::Overwrite});
    dialog.SetSendMailSaveInfoList(targets);
    EXPECT_EQ(dialog.GetGroupRows(1), (TIntegerDynArray{2, 1, -1}));
    FServices.AnswerMessage(TModalResult::Ok);
    Save(dialog);
    EXPECT_EQ(FServices.Messages.last().Text, QStringLiteral("ファイルに保存しました。"));
    EXPECT_EQ(Read(waiting), "old,row\r\nr4,z\r\nr5,w\r\n");
    // In the group's order; a cell's line break as LF inside quotes; the test mail has no row.
    EXPECT_EQ(Read(sent), "r2,x\r\nr1,\"改行\nあり\"\r\n");
    // The failed group was empty and its target enabled: the overwritten file keeps no old rows.
    EXPECT_EQ(Read(failed), "");
    EXPECT_EQ(TConfigFile::GetInstance().GetCsvFileNameHistory(), (QStringList{failed, sent, waiting}));
    EXPECT_TRUE(QFile::exists(TConfigFile::GetConfigFileName()));

    // Two groups to one file: overwriting leaves the second; the name stands once in the history.
    Check(dialog, 0).setChecked(false);
    FileName(dialog, 1).setEditText(waiting);
    Check(dialog, 2).setChecked(false);
    FServices.AnswerMessage(TModalResult::Ok);
    Save(dialog);
    EXPECT_EQ(Read(waiting), "r2,x\r\nr1,\"改行\nあり\"\r\n");
    EXPECT_EQ(TConfigFile::GetInstance().GetCsvFileNameHistory(), (QStringList{waiting, failed, sent}));
}

TEST_F(FormSendMailSaveTest, RefusesToSaveWithoutNameOrGroupAndReportsAFailedWrite) {
    TFormSendMailSave dialog(nullptr, FMails, FWaiting, FSuccess, FFailure);
    dialog.SetSendMailSaveInfoList({});
    FServices.AnswerMessage(TModalResult::Ok);
    Save(dialog);
    EXPECT_EQ(FServices.Messages.last().Text, QStringLiteral("保存する行の種類が選択されていません。"));

    Check(dialog, 1).setChecked(true);
    FServices.AnswerMessage(TModalResult::Ok);
    Save(dialog);
    EXPECT_EQ(FServices.Messages.last().Text,
              QStringLiteral("保存するCSVファイルのファイル名が指定されていません。"));
    EXPECT_EQ(FServices.Messages.last().Type, TMsgDlgType::Warning);

    const QString missing = FHome.Path("no/such/folder/sent.csv");
    FileName(dialog, 1).setEditText(missing);
    FServices.AnswerMessage(TModalResult::Ok);
    Save(dialog);
    const QString text = FServices.Messages.last().Text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("ファイルの保存に失敗しました。\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(missing)) << text.toStdString();
    EXPECT_TRUE(TConfigFile::GetInstance().GetCsvFileNameHistory().isEmpty());
}

}  // namespace
