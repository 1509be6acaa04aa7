// The main window's commands that open the settings, log, batch-file and version windows: what
// each hands over and what it takes back.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

#include "mail/project/ConfigFile.h"
#include "mail/project/CsvExtractionConditionItem.h"
#include "mail/project/NamedMailServerConfig.h"
#include "mail/project/NamedMailServerConfigList.h"
#include "mail/project/Project.h"
#include "support/QtPrinters.h"
#include "support/ScopedXdgHome.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "text/csv/GlobalCsv.h"
#include "ui/conditions/FormExtractionEdit.h"
#include "ui/dialogs/FormConfigProject.h"
#include "ui/mainwindow/FormMain.h"
#include "ui/template/DataModuleTagEdit.h"

namespace {

// Gives every test a visible main window with one mail server and queued answers for the dialogs
// it opens. The window works on the global configuration and the global CSV, so both are cleaned
// up around each test.
class FormMainDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared before GetInstance is called for the window, so that settings from an earlier
        // test are not carried over.
        TConfigFile::Clear();
        FForm = std::make_unique<TFormMain>(TConfigFile::GetInstance(), TGlobalCsv::GetInstance());
        // The test never shows the window itself; it waits for the form to appear. A failure here
        // is fatal, and GoogleTest then skips the test body.
        ASSERT_TRUE(WaitUntil([&] { return FForm->isVisible(); }));
        auto server = std::make_unique<TNamedMailServerConfig>(QStringLiteral("本社"));
        server->SetSmtpServer(QStringLiteral("smtp.example.jp"));
        FForm->GetProject().GetNamedMailServerConfigList().Add(std::move(server));
        FForm->GetProject().GetNamedMailServerConfigList().SetItemIndex(0);
        // The server was added straight to the project, behind the window's back, so the combo box
        // has to be filled again.
        FForm->RefreshServerList();
    }
    void TearDown() override {
        // The window was built on both globals, so it goes before they are cleared.
        FForm.reset();
        TGlobalCsv::GetInstance().SetCsv(nullptr);
        TConfigFile::Clear();
    }
    void Trigger(const char* action) { Control<QAction>(*FForm, action)->trigger(); }
    // Runs the dialog the command opens through handler and answers with its result.
    void Answer(std::function<void(QDialog&)> handler) {
        // The handler is copied into the queued answer because it runs later, when Trigger opens
        // the dialog. What the handler does, such as reject() or a click on OK, sets the result
        // that is passed back to the command.
        FServices.AnswerDialog([handler](QDialog& dialog) {
            handler(dialog);
            return dialog.result();
        });
    }
    QComboBox& Servers() { return *Control<QComboBox>(*FForm, "ComboBoxMenubarPop3Account"); }

    ScopedXdgHome FHome;
    TTestUiServices FServices;
    TDataModuleTagEdit FTagEdit;
    // Declared last, so that the home folder, the services and the tag editor exist before the
    // window and outlive it.
    std::unique_ptr<TFormMain> FForm;
};

TEST_F(FormMainDialogsTest, ProjectSettingsAreTakenBackOnlyOnOk) {
    for (const char* name : {"ActionFileMakeAutoFile", "ActionConfigEnv", "ActionConfigProject",
                             "ActionConfigShowSendMialLog", "ActionHelpVersion"})
        EXPECT_TRUE(Control<QAction>(*FForm, name)->isEnabled()) << name;
    const int retries = FForm->GetProject().GetConnectionRetryCount();
    // The same change is made in both runs, so the only difference between them is how the dialog
    // is closed.
    Answer([](QDialog& dialog) {
        Control<QComboBox>(dialog, "ComboBoxConnectionRetryCount")->setCurrentIndex(0);
        dialog.reject();
    });
    Trigger("ActionConfigProject");
    EXPECT_EQ(FForm->GetProject().GetConnectionRetryCount(), retries);
    EXPECT_EQ(Servers().count(), 1);

    Answer([](QDialog& dialog) {
        Control<QComboBox>(dialog, "ComboBoxConnectionRetryCount")->setCurrentIndex(0);
        Control<QPushButton>(dialog, "BtnOk")->click();
    });
    Trigger("ActionConfigProject");
    EXPECT_EQ(FServices.Dialogs.constLast(), QStringLiteral("TFormConfigProject"));
    // Item 0 of the combo box stands for no retries, so the project now holds 0.
    EXPECT_EQ(FForm->GetProject().GetConnectionRetryCount(), 0);
    // The server added in SetUp is still selected after the settings were taken back.
    EXPECT_EQ(Servers().currentText(), QStringLiteral("本社"));
}

TEST_F(FormMainDialogsTest, EachWindowGetsWhatTheCommandHandsOver) {
    // Only the CSV path is typed into the main window; no project has been opened or saved, so the
    // dialog's project field is expected to be empty.
    Control<QLineEdit>(*FForm, "EditCsvPath")->setText(QStringLiteral("/data/会員.csv"));
    Answer([](QDialog& dialog) {
        EXPECT_EQ(Control<QLineEdit>(dialog, "EditCsv")->text(), QStringLiteral("/data/会員.csv"));
        EXPECT_EQ(Control<QLineEdit>(dialog, "EditProject")->text(), QString());
        dialog.reject();
    });
    Trigger("ActionFileMakeAutoFile");
    // Each answer is queued just before its command, since the dialog opens and closes within
    // Trigger.
    Answer([](QDialog& dialog) { dialog.accept(); });
    Trigger("ActionHelpVersion");
    Answer([](QDialog& dialog) { dialog.reject(); });
    Trigger("ActionConfigShowSendMialLog");
    // The environment dialog's OK writes the settings; the window then applies the body font.
    TConfigFile::GetInstance().SetMailBodyFont(
        TFontDescription{1, Colors::clWindowText, QStringLiteral("Noto Serif CJK JP"), 15, 0});
    // The font size of 15 was put into the configuration directly, without telling the window.
    // Clicking OK unchanged is therefore what brings it to the body.
    Answer([](QDialog& dialog) { Control<QPushButton>(dialog, "BtnOk")->click(); });
    Trigger("ActionConfigEnv");
    EXPECT_EQ(FServices.Dialogs,
              (QStringList{QStringLiteral("TFormMakeAutoExecBatchFile"), QStringLiteral("TFormAboutBox"),
                           QStringLiteral("TFormConfigShowSendMialLog"), QStringLiteral("TFormConfigEnv")}));
    // The settings reached the disk as well as memory.
    EXPECT_TRUE(QFile::exists(TConfigFile::GetConfigFileName()));
    const QPlainTextEdit* body = FForm->findChild<QPlainTextEdit*>(QStringLiteral("EditBody"));
    // Fatal, because the next check reads through the pointer.
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->font().pointSize(), 15);
}

TEST_F(FormMainDialogsTest, TheConditionEditorHandsBackANewListOnlyOnOk) {
    auto conditions = CsvExtractionConditionItem::CreateCsvExtractionConditionItemList();
    conditions->Add(CsvExtractionConditionItem::Create(3, QStringLiteral("会員"), 0));
    FForm->GetProject().SetExtractionConditionItems(conditions);
    // Builds a handler that confirms or cancels. The flag is captured by value because the handler
    // runs after this call has returned.
    const auto edit = [](bool confirm) {
        return [confirm](QDialog& dialog) {
            // The cast to a reference throws std::bad_cast if the command opened some other
            // dialog.
            auto& editor = dynamic_cast<TFormExtractionEdit&>(dialog);
            EXPECT_EQ(editor.GetExtractionConditionItems()->GetCount(), 1);
            if (confirm)
                Control<QPushButton>(dialog, "BtnOk")->click();
            else
                dialog.reject();
        };
    };
    Answer(edit(false));
    Trigger("ActionCsvExtractionEdit");
    // Compares the pointers, not the items: after a cancel the project still holds the very list
    // it was given.
    EXPECT_EQ(FForm->GetProject().GetExtractionConditionItems(), conditions);
    Answer(edit(true));
    Trigger("ActionCsvExtractionEdit");
    // Nothing was edited, yet OK puts a different list object in the project, with the same single
    // condition. A pointer to the old list kept elsewhere would no longer be the project's.
    EXPECT_NE(FForm->GetProject().GetExtractionConditionItems(), conditions);
    EXPECT_EQ(FForm->GetProject().GetExtractionConditionItems()->GetCount(), 1);
    Answer([](QDialog& dialog) { dialog.reject(); });
    Trigger("ActionCsvExtractionPreview");
    // The dialogs are recorded in the order they opened, the cancelled one included.
    EXPECT_EQ(FServices.Dialogs,
              (QStringList{QStringLiteral("TFormExtractionEdit"), QStringLiteral("TFormExtractionEdit"),
                           QStringLiteral("TFormExtractionPreview")}));
}

}  // namespace
