#include "ui/dialogs/FormConfigProject.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "mail/project/NamedMailServerConfig.h"
#include "mail/project/NamedMailServerConfigList.h"
#include "mail/project/Project.h"
#include "support/QtPrinters.h"
#include "support/ui/MainWindow.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "ui/mainwindow/FormMain.h"

namespace {

class FormConfigProjectTest : public testing::Test {
protected:
    // Leaves 本社 at index 0 and 支店 at index 1, with the second one selected. Deleting the first
    // therefore has a visible result: one server remains and its name is 支店.
    void SetUp() override {
        for (const char* name : {"本社", "支店"}) {
            auto server = std::make_unique<TNamedMailServerConfig>(QString::fromUtf8(name));
            server->SetSmtpServer(QStringLiteral("smtp.example.com"));
            FProject.GetNamedMailServerConfigList().Add(std::move(server));
        }
        FProject.GetNamedMailServerConfigList().SetItemIndex(1);
    }
    // Deletes the first server in the server dialog and confirms or cancels it.
    void DeleteFirstServer(bool confirm) {
        // Nothing is deleted yet: this registers a handler that runs later, when a click on
        // BtnConfigSmtp opens the server dialog. That is why confirm is captured by value, as the
        // parameter no longer exists by then. The Yes answer is queued inside the handler, just
        // ahead of the delete click that asks for it.
        FServices.AnswerDialog([this, confirm](QDialog& servers) {
            auto* list = Control<QAbstractItemView>(servers, "ListViewConf");
            list->setCurrentIndex(list->model()->index(0, 0));
            FServices.AnswerMessage(TModalResult::Yes);
            Control<QPushButton>(servers, "BtnConfigDelete")->click();
            if (confirm)
                Control<QPushButton>(servers, "BtnOk")->click();
            else
                servers.reject();
            return servers.result();
        });
    }

    TTestUiServices FServices;
    TProject FProject;
};

TEST_F(FormConfigProjectTest, ConfirmingUntouchedLeavesTheProjectEqual) {
    FProject.SetConnectionRetryCount(5);
    TFormConfigProject dialog(nullptr);
    dialog.SetProject(FProject);
    EXPECT_EQ(Control<QComboBox>(dialog, "ComboBoxConnectionRetryCount")->currentText(), QStringLiteral("5"));
    EXPECT_TRUE(Control<QRadioButton>(dialog, "RadioRowSelect0")->isChecked());
    SaveScreenshot(dialog);
    // Starts from a fresh project, so the settings can only match if GetProject carries them over,
    // the server list included.
    TProject result;
    dialog.GetProject(result);
    EXPECT_TRUE(result.Equals(FProject));
}

TEST_F(FormConfigProjectTest, RowSelectionAndRetriesMapToTheProjectsFlags) {
    // The two flags are both on, which the radio buttons cannot express. CSV extraction wins:
    // RadioRowSelect1 is checked, and reading back clears the select-all flag.
    FProject.SetAutoCsvExtraction(true);
    FProject.SetAutoSelectRowAll(true);
    TFormConfigProject dialog(nullptr);
    dialog.SetProject(FProject);
    EXPECT_TRUE(Control<QRadioButton>(dialog, "RadioRowSelect1")->isChecked());
    TProject result;
    dialog.GetProject(result);
    EXPECT_TRUE(result.GetAutoCsvExtraction());
    EXPECT_FALSE(result.GetAutoSelectRowAll());

    Control<QRadioButton>(dialog, "RadioRowSelect2")->setChecked(true);
    // The first entry of the combo box stands for 0 retries.
    Control<QComboBox>(dialog, "ComboBoxConnectionRetryCount")->setCurrentIndex(0);
    Control<QCheckBox>(dialog, "CheckBoxStartingResotredColSize")->setChecked(true);
    // Reuses the result filled above, so GetProject has to switch the extraction flag off as well
    // as switch the select-all flag on.
    dialog.GetProject(result);
    EXPECT_FALSE(result.GetAutoCsvExtraction());
    EXPECT_TRUE(result.GetAutoSelectRowAll());
    EXPECT_EQ(result.GetConnectionRetryCount(), 0);
    EXPECT_TRUE(result.GetStartingResotredColSize());
}

TEST_F(FormConfigProjectTest, ServersEditedThroughTheButtonFollowOnlyAConfirmation) {
    {
        TFormConfigProject dialog(nullptr);
        dialog.SetProject(FProject);
        // The deletion is carried out in the server dialog, which is then rejected, so both
        // servers must still be in the project read back.
        DeleteFirstServer(false);
        Control<QPushButton>(dialog, "BtnConfigSmtp")->click();
        TProject result;
        dialog.GetProject(result);
        EXPECT_EQ(result.GetNamedMailServerConfigList().GetCount(), 2);
    }
    TFormConfigProject dialog(nullptr);
    dialog.SetProject(FProject);
    DeleteFirstServer(true);
    Control<QPushButton>(dialog, "BtnConfigSmtp")->click();
    // The project itself changes only when the caller takes the dialog's copy.
    EXPECT_EQ(FProject.GetNamedMailServerConfigList().GetCount(), 2);
    // The project handed in earlier is now the target, and this call is what brings its count from
    // 2 down to 1.
    dialog.GetProject(FProject);
    ASSERT_EQ(FProject.GetNamedMailServerConfigList().GetCount(), 1);
    EXPECT_EQ(FProject.GetNamedMailServerConfigList().GetItems(0)->GetName(), QStringLiteral("支店"));
}

// From the settings menu by its letters, keys alone: Tab goes down the controls, Space and the
// arrows set them, the server button opens the server list, Enter is OK and Escape discards.
TEST(FormConfigProjectRoadTest, TheKeyboardSetsTheProjectsOptionsAndEscapeDiscardsThem) {
    TTestUiServices services;
    const TMainWindowUnderTest window;
    TProject& project = window->GetProject();
    project.SetConnectionRetryCount(3);
    const auto setAll = [&](QDialog& dialog) {
        EXPECT_EQ(dialog.parentWidget(), &*window);
        // The dialog's own captions give the column widths' box and the second row choice one letter.
        EXPECT_EQ(MnemonicClashes(dialog),
                  QStringList{"Alt+B: CheckBoxStartingResotredColSize RadioRowSelect1"});
        auto& restore = *Control<QCheckBox>(dialog, "CheckBoxStartingResotredColSize");
        EXPECT_EQ(TabChain(restore, 7),
                  QStringList({"CheckBoxStartingResotredColSize", "RadioRowSelect0", "BtnConfigSmtp",
                               "ComboBoxConnectionRetryCount", "BtnHelp", "BtnOk", "BtnCancel",
                               "CheckBoxStartingResotredColSize"}));
        PressKey(Qt::Key_Space);
        PressKey(Qt::Key_Tab);
        PressKey(Qt::Key_Down);
        PressKey(Qt::Key_Down);
        EXPECT_TRUE(Control<QRadioButton>(dialog, "RadioRowSelect2")->isChecked());
        PressKey(Qt::Key_Tab);
        services.DriveDialog([](QDialog& servers) {
            EXPECT_EQ(servers.metaObject()->className(), std::string("TFormConfigSmtpList"));
            PressKey(Qt::Key_Escape);
        });
        PressKey(Qt::Key_Space);
        PressKey(Qt::Key_Tab);
        PressKey(Qt::Key_Home);
        EXPECT_EQ(Control<QComboBox>(dialog, "ComboBoxConnectionRetryCount")->currentText(), "0");
    };
    services.DriveDialog([&](QDialog& dialog) {
        setAll(dialog);
        PressKey(Qt::Key_Escape);
    });
    window.Choose(*window->ActionConfigProject);
    EXPECT_FALSE(project.GetStartingResotredColSize());
    EXPECT_FALSE(project.GetAutoSelectRowAll());
    EXPECT_EQ(project.GetConnectionRetryCount(), 3);

    services.DriveDialog([&](QDialog& dialog) {
        setAll(dialog);
        PressKey(Qt::Key_Return);
    });
    window.Choose(*window->ActionConfigProject);
    EXPECT_TRUE(project.GetStartingResotredColSize());
    EXPECT_TRUE(project.GetAutoSelectRowAll());
    EXPECT_FALSE(project.GetAutoCsvExtraction());
    EXPECT_EQ(project.GetConnectionRetryCount(), 0);
    EXPECT_EQ(services.Dialogs, QStringList({"TFormConfigProject", "TFormConfigSmtpList",
                                             "TFormConfigProject", "TFormConfigSmtpList"}));
}

}  // namespace
