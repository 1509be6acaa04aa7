/*
 * Drives the association tool's window from its arguments to the resulting association. The tests
 * prepare a parameter file, open the window on it, queue answers for the message boxes and then
 * check the boxes shown, the controls and what TLinkExtention reads back. Registrations are really
 * carried out, but in the folders that the fixture's home provides. An answer has to be queued
 * before the action that raises its box, and several in the order in which the boxes come.
 */
#include "assoc/FormTavolexMain.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "assoc/LinkExtention.h"
#include "shared/Tavolex.h"
#include "support/QtPrinters.h"
#include "support/ScopedXdgHome.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"

namespace {

class FormTavolexMainTest : public testing::Test {
protected:
    void SetUp() override {
        FHome.IsolateSystemFolders();
        FIcon = WriteTestIcon(FHome.Path(QStringLiteral("pelmora.png")), 48);
        FLinkFile = FHome.Path(QStringLiteral("link.ini"));
        // The request comes from the main program's own writer, so these tests also show that the
        // tool understands what that writer produces.
        TTavolex::WriteLinkParamFile(FLinkFile, QStringLiteral("/opt/pelmora/pelmora"),
                                     QStringLiteral(".PLMX"), QStringLiteral("Pelmoraファイル"), FIcon, 0,
                                     false);
    }
    // Opens the window on arguments and lets its start-up run.
    std::unique_ptr<TFormTavolexMain> Open(const QStringList& arguments) {
        auto window = std::make_unique<TFormTavolexMain>(arguments);
        window->show();
        // Start-up ends either with the extension label filled or, after a warning, with the
        // window closed. Waiting for both lets the refused requests return promptly too; FStarted
        // stays false when neither happens.
        FStarted = WaitUntil([&] {
            return !Control<QLabel>(*window, "StaticTextExt")->text().isEmpty() || !window->isVisible();
        });
        return window;
    }

    ScopedXdgHome FHome;
    TTestUiServices FServices;
    QString FIcon;
    QString FLinkFile;
    bool FStarted = false;
};

TEST_F(FormTavolexMainTest, WithoutAUsableRequestItWarnsAndEnds) {
    struct {
        QStringList arguments;
        QString message;
    } const cases[] = {
        {{}, QStringLiteral("引数が指定されていません。")},
        {{QStringLiteral("/no/such.ini")},
         QStringLiteral("引数で指定されたファイルは見つかりませんでした。\n/no/such.ini")},
    };
    for (const auto& c : cases) {
        // Queued before Open, because the warning already appears during start-up.
        FServices.AnswerMessage(TModalResult::Ok);
        auto window = Open(c.arguments);
        EXPECT_TRUE(WaitUntil([&] { return !window->isVisible(); }));
        // Stops the test here when no box came, since constLast() must not be called on an empty
        // list.
        ASSERT_FALSE(FServices.Messages.isEmpty());
        EXPECT_EQ(FServices.Messages.constLast().Text, c.message);
        EXPECT_EQ(FServices.Messages.constLast().Type, TMsgDlgType::Warning);
    }
    const QString bad = FHome.Path(QStringLiteral("bad.ini"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written by hand because WriteLinkParamFile would throw on ".a/b" and leave no file to test
    // with.
    file.write("[EXT]\r\nEXT=.a/b\r\n[TASK]\r\nCOMMAND=1\r\n");
    file.close();
    FServices.AnswerMessage(TModalResult::Ok);
    auto window = Open({bad});
    EXPECT_TRUE(WaitUntil([&] { return !window->isVisible(); }));
    EXPECT_EQ(FServices.Messages.constLast().Text, QStringLiteral("拡張子に間違いがあります。"));
    // The folder for desktop entries was not even created, so the request was refused before any
    // registration began.
    EXPECT_FALSE(QDir(FHome.DataHome() + QStringLiteral("/applications")).exists());
}

TEST_F(FormTavolexMainTest, RegistrationAsksFirstThenRegistersAndCloses) {
    // The second argument must have no effect: only the first names the parameter file.
    auto window = Open({FLinkFile, QStringLiteral("ignored")});
    ASSERT_TRUE(FStarted);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tavolex  関連づけ設定ソフト"));
    EXPECT_EQ(Control<QLabel>(*window, "StaticTextExt")->text(), QStringLiteral(".PLMX"));
    EXPECT_EQ(Control<QLabel>(*window, "LabelUser")->text(), QStringLiteral("対象：現在のユーザー"));
    EXPECT_EQ(Control<QLineEdit>(*window, "EditNewCommand")->text(),
              QStringLiteral("\"/opt/pelmora/pelmora\" \"%1\""));
    // Nothing is registered yet, so the notice stands in place of the panel with the old settings.
    EXPECT_TRUE(Control<QLabel>(*window, "PanelNone")->isVisible());
    EXPECT_FALSE(Control<QWidget>(*window, "PanelOld")->isVisible());
    auto* ok = Control<QPushButton>(*window, "BtnOk");
    EXPECT_EQ(ok->text(), QStringLiteral("関連づけの登録"));
    SaveScreenshot(*window);
    // No box takes the focus by Tab: it goes between the two buttons.
    EXPECT_EQ(TabChain(*ok, 2), QStringList({"BtnOk", "BtnClose", "BtnOk"}));
    EXPECT_EQ(MnemonicClashes(*window), QStringList());

    FServices.AnswerMessage(TModalResult::No);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(FServices.Messages.constLast().Text,
              QStringLiteral("拡張子「.PLMX」の関連づけを登録します。\nよろしいですか？"));
    // Answering No has to leave the association unregistered and the button usable for the second
    // attempt below.
    EXPECT_EQ(TLinkExtention::GetCommand(QStringLiteral(".PLMX")), QString());

    // Two boxes follow one key press: Yes answers the question and Ok the success notice, which is
    // why the last message is the notice.
    FServices.AnswerMessage(TModalResult::Yes);
    FServices.AnswerMessage(TModalResult::Ok);
    // Space presses the focused button, so this attempt covers the keyboard where the one before
    // used the mouse.
    QTest::keyClick(ok, Qt::Key_Space);
    EXPECT_EQ(FServices.Messages.constLast().Text, QStringLiteral("関連づけを登録しました。"));
    EXPECT_EQ(TLinkExtention::GetCommand(QStringLiteral(".PLMX")),
              QStringLiteral("\"/opt/pelmora/pelmora\" \"%1\""));
    EXPECT_FALSE(window->isVisible());

    // A second look shows the association now registered.
    auto again = Open({FLinkFile});
    EXPECT_EQ(Control<QLineEdit>(*again, "EditOldFileType")->text(), QStringLiteral("Pelmoraファイル"));
    EXPECT_EQ(Control<QLineEdit>(*again, "EditOldIconFile")->text(), FIcon);
    EXPECT_TRUE(Control<QWidget>(*again, "PanelOld")->isVisible());
}

TEST_F(FormTavolexMainTest, AnIconThatCannotBeDrawnStopsTheRegistration) {
    auto window = Open({FLinkFile});
    auto* index = Control<QLineEdit>(*window, "EditNewIconIndex");
    auto* ok = Control<QPushButton>(*window, "BtnOk");
    // An empty field is no index, and 1 asks for a second picture that the PNG does not have.
    for (const char* text : {"", "1"}) {
        // Selecting, deleting and typing goes through the field's input handling as a user's keys
        // do; setText() would bypass a validator.
        QTest::keyClick(index, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(index, Qt::Key_Delete);
        QTest::keyClicks(index, QString::fromLatin1(text));
        FServices.AnswerMessage(TModalResult::Ok);
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(FServices.Messages.constLast().Text, QStringLiteral("アイコンが設定されていません"))
            << text;
    }
    // The index is valid again, so only the missing icon file can cause the next refusal.
    index->setText(QStringLiteral("0"));
    Control<QLineEdit>(*window, "EditNewIconFile")->setText(FHome.Path(QStringLiteral("none.png")));
    FServices.AnswerMessage(TModalResult::Ok);
    ok->click();
    EXPECT_EQ(FServices.Messages.constLast().Text, QStringLiteral("アイコンが設定されていません"));
    // The window stays open so that the icon can be corrected.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(TLinkExtention::GetCommand(QStringLiteral(".PLMX")), QString());
}

TEST_F(FormTavolexMainTest, RemovalHidesTheNewSettingsAndRemovesWithoutAsking) {
    // Registered directly, without the window, so that there is something to show and remove.
    TLinkExtention::Link(QStringLiteral(".PLMX"), QStringLiteral("\"/opt/pelmora/pelmora\" \"%1\""), FIcon, 0,
                         QStringLiteral("Pelmoraファイル"), false);
    const QString file = FHome.Path(QStringLiteral("unlink.ini"));
    TTavolex::WriteUnlinkParamFile(file, QStringLiteral(".PLMX"), false);
    auto window = Open({file});
    EXPECT_FALSE(Control<QGroupBox>(*window, "GroupBoxNew")->isVisible());
    auto* ok = Control<QPushButton>(*window, "BtnOk");
    EXPECT_EQ(ok->text(), QStringLiteral("関連づけの削除"));
    EXPECT_EQ(Control<QLineEdit>(*window, "EditOldCommand")->text(),
              QStringLiteral("\"/opt/pelmora/pelmora\" \"%1\""));
    SaveScreenshot(*window, QStringLiteral("TFormTavolexMain-remove"));
    FServices.AnswerMessage(TModalResult::Ok);
    ok->click();
    // Exactly one box, the success notice, proves that no question was asked before the removal.
    ASSERT_EQ(FServices.Messages.size(), 1);
    EXPECT_EQ(FServices.Messages[0].Text, QStringLiteral("関連づけを削除しました。"));
    EXPECT_EQ(TLinkExtention::GetCommand(QStringLiteral(".PLMX")), QString());
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
