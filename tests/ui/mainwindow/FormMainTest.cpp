// The main window offscreen, driven by its controls' and actions' names: start-up and the command
// line, dropped files, projects and CSV files, the selection by conditions and its cancel, the checks
// before a send, saving and the recent list, and closing.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <memory>

#include "mail/project/ConfigFile.h"
#include "mail/project/CsvExtractionConditionItem.h"
#include "mail/project/Project.h"
#include "support/QtPrinters.h"
#include "support/ScopedXdgHome.h"
#include "support/TestFiles.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "text/csv/GlobalCsv.h"
#include "ui/grid/CsvGrid.h"
#include "ui/mainwindow/FormMain.h"
#include "ui/template/DataModuleTagEdit.h"

namespace {

// Row numbers in the tests count the title line as row 0, and condition columns count from 0. 区分
// is therefore column 3, and the rows holding 会員 are 1 and 3, which is where the expected {1, 3}
// of the tests below comes from.
const QByteArray MembersCsv =
    "番号,氏名,メール,区分\r\n"
    "1,山田 太郎,yamada@example.jp,会員\r\n"
    "2,鈴木 花子,suzuki@example.jp,一般\r\n"
    "3,佐藤 次郎,sato@example.jp,会員\r\n";

// Tests write their files under FHome, queue answers in FServices, call Start and then reach
// controls by object name. An answer has to be queued before the action that asks for it, because
// a trigger runs the whole command, questions included, before it returns. Asked messages, opened
// dialogs and file requests pile up in FServices for the length of one test, so later checks index
// into them or count them.
class FormMainTest : public ::testing::Test {
protected:
    // The settings are one shared instance for the process, so what an earlier test left in it
    // must not reach this one.
    void SetUp() override { TConfigFile::Clear(); }
    void TearDown() override {
        // The window goes first because it was handed the shared settings and the shared CSV
        // holder, which are emptied right after it.
        FForm.reset();
        TGlobalCsv::GetInstance().SetCsv(nullptr);
        TConfigFile::Clear();
    }

    // Returns the full path, ready for a command line or a project. The name may carry a folder,
    // as "lists/members.csv" does.
    QString WriteFile(const QString& name, const QByteArray& bytes) const {
        const QString path = FHome.Path(name);
        WriteTestFile(path, bytes);
        return path;
    }
    // A project on the members' CSV with its first line as titles, selecting the members.
    QString WriteProject(const QString& name, const QString& csv, bool withCondition = true) const {
        TProject project;
        project.SetCsvFileName(csv);
        project.SetCsvFirstLineIsTitle(true);
        auto conditions = CsvExtractionConditionItem::CreateCsvExtractionConditionItemList();
        // Condition column 3 is 区分 in MembersCsv. A CSV with other columns needs its own
        // condition: the cancel test, whose file has just two columns, uses column 1 for the same
        // word.
        if (withCondition)
            conditions->Add(CsvExtractionConditionItem::Create(3, QStringLiteral("会員"), 0));
        project.SetExtractionConditionItems(conditions);
        // With this flag, loading the project runs the selection by itself, so tests find rows {1,
        // 3} checked without triggering anything. Without it, loading checks all data rows.
        project.SetAutoCsvExtraction(withCondition);
        project.GetMailData()->SetSubject(QStringLiteral("ご案内"));
        const QString path = FHome.Path(name);
        project.SaveToFile(path);
        return path;
    }
    // Starts from a new TConfigFile, applies the change and writes the result to the settings
    // path, so values left alone are stored as that object has them. Call it before Start, since
    // the tests expect the window to come up with the stored values.
    static void SaveSettings(const std::function<void(TConfigFile&)>& change) {
        TConfigFile settings;
        change(settings);
        settings.SaveToFile(TConfigFile::GetConfigFileName());
    }

    // Can be called again within a test. The new window is constructed before the assignment
    // destroys the old one, and references from the earlier Start or from Get are dead afterwards.
    TFormMain& Start(const QStringList& arguments = {}) {
        FForm = std::make_unique<TFormMain>(TConfigFile::GetInstance(), TGlobalCsv::GetInstance(), arguments);
        // Nothing here calls show: the window shows itself, so its appearance has to be waited
        // for. EXPECT is used because the ASSERT macros need a function returning void.
        EXPECT_TRUE(WaitUntil([&] { return FForm->isVisible(); }));
        // Gives work that the window put off until after it was shown a chance to run, such as
        // making the mail page's frame.
        QCoreApplication::processEvents();
        return *FForm;
    }
    // Looks the name up in the current window on each call. A missing name throws, which
    // GoogleTest reports as a failure of that test carrying the name, where a null pointer would
    // bring down the whole run.
    template <class T>
    T& Get(const char* name) const {
        T* control = Control<T>(*FForm, name);
        if (control == nullptr)
            throw std::runtime_error(name);
        return *control;
    }
    TCsvGrid& Grid() const { return Get<TCsvGrid>("CsvGrid"); }
    QString Status() const { return Get<QStatusBar>("StatusBar1").currentMessage(); }
    // Texts in the order they were asked. Callers read them with value(n), which gives an empty
    // string past the end, so a message that did not come fails its comparison without stopping
    // the test.
    QStringList MessageTexts() const {
        QStringList texts;
        for (const TAskedMessage& m : FServices.Messages)
            texts << m.Text;
        return texts;
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // window goes before the tag editor, the services and the home folder it may still use.
    ScopedXdgHome FHome;
    TTestUiServices FServices;
    TDataModuleTagEdit FTagEdit;
    std::unique_ptr<TFormMain> FForm;
};

// Pins the captions, shortcuts and enabled states that users and the other tests rely on, then
// opens four of the dialogs and the help from their actions.
TEST_F(FormMainTest, StartsWithAFreshProjectAndTheCommandsOfItsMenus) {
    TFormMain& form = Start();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Pelmora"));
    EXPECT_EQ(form.size(), QSize(700, 555));
    EXPECT_EQ(form.font().family(), QStringLiteral("Noto Sans CJK JP"));
    EXPECT_EQ(Get<QTabWidget>("PageControl1").currentWidget()->objectName(),
              QStringLiteral("TabSheetCsvFile"));
    // The panel belongs to a running selection, so it is hidden at start-up; the cancel test sees
    // it appear and go again.
    EXPECT_FALSE(Get<QWidget>("PanelCsvExtraction").isVisible());
    EXPECT_EQ(Get<QComboBox>("ComboBoxViewRowType").currentText(), QStringLiteral("すべての行を表示"));
    EXPECT_EQ(Get<QPushButton>("BtnMailSend").text(), QStringLiteral("メール送信(F5)"));

    // Cancel is the one action that starts disabled, since no selection is running. Sending is
    // enabled even without a CSV file: its conditions are checked when it is triggered, and a
    // message names the one that is not met.
    const struct {
        const char* FName;
        const char* FCaption;
        const char* FShortcut;
        bool FEnabled;
    } actions[] = {
        {"ActionFileNew", "新規作成(&N)", "Ctrl+N", true},
        {"ActionFileOpen", "開く(&O)", "Ctrl+O", true},
        {"ActionFileSave", "上書き保存(&S)", "Ctrl+S", true},
        {"ActionFileSaveAs", "名前を付けて保存(&A)", "", true},
        {"ActionFileMakeAutoFile", "自動実行バッチファイルの作成", "", true},
        {"ActionFileClose", "閉じる(&X)", "", true},
        {"ActionCsvOpen", "参照(&R)", "", true},
        {"ActionCsvReload", "再読み込み(&R)", "Ctrl+R", true},
        {"ActionCsvExecute", "関連づけされたアプリケーションでCSVファイルを開く", "", true},
        {"ActionCsvSelectAll", "すべて選択(&A)", "Ctrl+A", true},
        {"ActionCsvSelectNon", "選択を解除(&D)", "Ctrl+Alt+A", true},
        {"ActionCsvExtractionSelect", "選択条件を満たす行を選択(&S)", "", true},
        {"ActionCsvExtractionEdit", "選択条件(&E)", "", true},
        {"ActionCsvExtractionPreview", "選択プレビュー(&P)", "", true},
        {"ActionCsvExtractionCancel", "キャンセル(ESC)", "Esc", false},
        {"ActionCsvPreview", "選択したメールのプレビュー(&P)", "", true},
        {"ActionMailPreview", "メールプレビュー(F4)", "F4", true},
        {"ActionMailSend", "メール送信(F5)", "F5", true},
        {"ActionConfigEnv", "環境設定(&C)", "", true},
        {"ActionConfigSmtp", "メールサーバーの設定(&S)", "", true},
        {"ActionConfigProject", "プロジェクトの設定(&P)", "", true},
        {"ActionConfigMailCharsetJIS", "Japanese(ISO-2022-JP)", "", true},
        {"ActionConfigMailCharsetUTF8", "UNICODE(UTF-8)", "", true},
        {"ActionConfigShowSendMialLog", "送信ログの表示", "", true},
        {"ActionConfigShowLogFolder", "ログフォルダーを開く", "", true},
        {"ActionHelpShow", "ヘルプ(&H)", "", true},
        {"ActionHelpVersion", "バージョン情報(&A)", "", true},
    };
    for (const auto& a : actions) {
        const QAction& action = Get<QAction>(a.FName);
        EXPECT_EQ(action.text(), QString::fromUtf8(a.FCaption)) << a.FName;
        // An action without a shortcut gives an empty string here, so the "" entries also fail
        // when somebody adds one.
        EXPECT_EQ(action.shortcut().toString(), QString::fromUtf8(a.FShortcut)) << a.FName;
        EXPECT_EQ(action.isEnabled(), a.FEnabled) << a.FName;
    }
    const QAction& preview = Get<QAction>("ActionCsvPreview");
    EXPECT_EQ(preview.toolTip(), QStringLiteral("選択した行のプレビューを表示します。"));
    EXPECT_EQ(preview.statusTip(),
              QStringLiteral("選択した行のCSVデータに置き換えられたメールを表示します。"));
    EXPECT_TRUE(Get<QAction>("ActionConfigMailCharsetJIS").isChecked());
    // The two charsets exclude each other: triggering UTF-8 has to take the check mark off JIS,
    // which is the one set in a fresh project.
    Get<QAction>("ActionConfigMailCharsetUTF8").trigger();
    EXPECT_FALSE(Get<QAction>("ActionConfigMailCharsetJIS").isChecked());
    EXPECT_TRUE(Get<QAction>("ActionConfigMailCharsetUTF8").isChecked());

    // The dialogs of the window's settings, logs, batch file and version.
    const struct {
        const char* FAction;
        const char* FDialog;
    } dialogs[] = {
        {"ActionFileMakeAutoFile", "TFormMakeAutoExecBatchFile"},
        {"ActionConfigEnv", "TFormConfigEnv"},
        {"ActionConfigShowSendMialLog", "TFormConfigShowSendMialLog"},
        {"ActionHelpVersion", "TFormAboutBox"},
    };
    for (const auto& d : dialogs) {
        // The answer is queued for the next dialog before the trigger, since the trigger comes
        // back after the dialog has been answered.
        FServices.AnswerDialog([](QDialog&) { return int(QDialog::Rejected); });
        Get<QAction>(d.FAction).trigger();
        // When no dialog was opened for the first entry, the index is -1 and value gives an empty
        // string, so the comparison fails instead of reading outside the list.
        EXPECT_EQ(FServices.Dialogs.value(FServices.Dialogs.size() - 1), QString::fromLatin1(d.FDialog));
    }
    // One dialog for each of the four entries: none of them opened a second one.
    EXPECT_EQ(FServices.Dialogs.size(), 4);

    // Help without an installed file says so.
    Get<QAction>("ActionHelpShow").trigger();
    EXPECT_EQ(FServices.HelpTopics, QList<int>{1});
    SaveScreenshot(form, QStringLiteral("TFormMain_Empty"));
}

// The tool bar's buttons show glyphs alone, one of its own for each command.
TEST_F(FormMainTest, TheToolBarHoldsItsCommandsInOrderEachWithAGlyphOfItsOwn) {
    Start();
    QStringList order;
    QList<QImage> glyphs;
    for (const QAction* action : Get<QToolBar>("ToolBar1").actions()) {
        if (action->isSeparator()) {
            // Separators go into the list as "|", so the grouping of the buttons is checked along
            // with their order.
            order << QStringLiteral("|");
            continue;
        }
        order << action->objectName();
        // Drawing the icons at one size lets them be compared by their pixels. Two commands that
        // share a picture fail even when their icon objects or files differ.
        const QImage glyph = action->icon().pixmap(32).toImage();
        EXPECT_FALSE(glyph.isNull()) << action->objectName().toStdString();
        EXPECT_FALSE(glyphs.contains(glyph)) << action->objectName().toStdString();
        glyphs << glyph;
    }
    EXPECT_EQ(order,
              (QStringList{"ActionFileNew", "ActionFileOpen", "ActionFileSave", "|", "ActionCsvPreview",
                           "ActionMailSend", "|", "ActionCsvSelectAll", "ActionCsvExtractionSelect",
                           "ActionCsvSelectNon", "ActionCsvExtractionEdit"}));
    // This button is not on the tool bar, so the loop above does not cover its icon.
    EXPECT_FALSE(Get<QToolButton>("BtnConfigSmtp").icon().pixmap(16).isNull());
}

// The mail page's frame is made after the window's first paint: it then has the body font of the
// settings; and a project shown or read before the first paint goes through the frame all the same.
TEST_F(FormMainTest, TheMailPageMadeAfterTheFirstPaintHasTheBodyFontAndServesProjectsGivenBefore) {
    // Family and size both have to come from the stored settings; the file is written before the
    // window exists.
    TFontDescription body;
    body.Name = QStringLiteral("Noto Sans Mono CJK JP");
    body.Size = 14;
    SaveSettings([&](TConfigFile& settings) { settings.SetMailBodyFont(body); });
    Start();
    // Exactly one editor: the deferred creation must neither be skipped nor happen twice. It is an
    // ASSERT because the lines below look the editor up.
    ASSERT_EQ(FForm->findChildren<QPlainTextEdit*>(QStringLiteral("EditBody")).size(), 1);
    EXPECT_EQ(Get<QPlainTextEdit>("EditBody").font().family(), body.Name);
    EXPECT_EQ(Get<QPlainTextEdit>("EditBody").font().pointSize(), 14);

    // This window is constructed directly and gets no chance to show or paint. ProjectToForm must
    // then bring the mail page into being by itself, or the lookup of EditSubject would throw.
    FForm = std::make_unique<TFormMain>(TConfigFile::GetInstance(), TGlobalCsv::GetInstance());
    TProject given;
    given.GetMailData()->SetSubject(QStringLiteral("ご案内"));
    FForm->ProjectToForm(given);
    EXPECT_EQ(Get<QLineEdit>("EditSubject").text(), QStringLiteral("ご案内"));
    // A new project with no subject of its own, so the subject found in it can only have come
    // through the window's fields.
    TProject read;
    FForm->FormToProject(read);
    EXPECT_EQ(read.GetMailData()->GetSubject(), QStringLiteral("ご案内"));
}

TEST_F(FormMainTest, ACommandLineProjectOpensAndItsCsvFileIsReplacedWithTheConditionsApplied) {
    // The added row 4 is a member too and is missing from members.csv. Finding {1, 3, 4} checked
    // below proves that the conditions ran on the file given with -f and not on the project's own.
    const QString other = WriteFile("other.csv", MembersCsv + "4,高橋 三郎,takahashi@example.jp,会員\r\n");
    const QString project = WriteProject("案内.PLMX", WriteFile("members.csv", MembersCsv));
    TFormMain& form = Start({"-p=" + project, "-f=" + other});
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Pelmora - 案内.PLMX"));
    EXPECT_EQ(Get<QLineEdit>("EditCsvPath").text(), other);
    EXPECT_TRUE(Get<QCheckBox>("CheckBoxCsvFirstLine").isChecked());
    // The title line is never tested, so the bar counts the data rows.
    EXPECT_EQ(Grid().GetCheckedRows(), (QList<int>{1, 3, 4}));
    EXPECT_EQ(Get<QProgressBar>("ProgressBarCsvExtraction").maximum(), 4);
    EXPECT_EQ(Status(), QStringLiteral("CSVファイルを読み込みました。"));
    EXPECT_EQ(TConfigFile::GetInstance().GetProjectFileNameList().value(0), project);
    // Ctrl+C on the grid copies the current cell.
    form.activateWindow();
    Grid().setFocus();
    // Grid cells are not CSV cells: (3, 3) here is the name in CSV row 2, column 1, that is 鈴木 花子,
    // because the grid has a heading and leading columns of its own.
    Grid().SetCurrentCell(3, 3);
    QTest::keyClick(&Grid(), Qt::Key_C, Qt::ControlModifier);
    // The copied text is read from the test services, so the test does not depend on the desktop's
    // clipboard.
    EXPECT_EQ(FServices.Clipboard, QStringLiteral("鈴木 花子"));
    EXPECT_EQ(Status(), QStringLiteral("セルの値をクリップボードにコピーしました。"));
    SaveScreenshot(form);
    Get<QTabWidget>("PageControl1").setCurrentIndex(1);
    SaveScreenshot(form, QStringLiteral("TFormMain_Mail"));
}

// The list mixes a project, a missing file, a good CSV file, a foreign extension and a folder. The
// project comes before the CSV file, so the dropped CSV ends up in a window that already has the
// project's settings.
TEST_F(FormMainTest, DroppedFilesAreHandledInTheirOrderByExtension) {
    const QString csv = WriteFile("list.csv", MembersCsv);
    const QString project = WriteProject("p.plmx", QString(), false);
    const QString text = WriteFile("notes.txt", "1,2\r\n");
    // A folder that exists and ends in .csv: the name alone would make it a CSV file, so the
    // window has to look at what the path is.
    QDir().mkpath(FHome.Path("folder.csv"));
    TFormMain& form = Start();
    form.DropFiles({project, FHome.Path("missing.csv"), csv, text, FHome.Path("folder.csv")});
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Pelmora - p.plmx"));
    EXPECT_EQ(Get<QLineEdit>("EditCsvPath").text(), csv);
    // No conditions: every data row is checked; the project's title line stays out.
    EXPECT_EQ(Grid().GetCheckedRows(), (QList<int>{1, 2, 3}));
    // The three entries that cannot be used are passed over silently. No answer was queued, and no
    // message may have been asked.
    EXPECT_TRUE(FServices.Messages.isEmpty());
}

TEST_F(FormMainTest, ACsvFileThatCannotBeReadIsAnErrorThatSaysWhy) {
    // A regular file whose reads fail, whoever runs the test.
    const QString csv = FHome.Path("unreadable.csv");
    // Reading this Linux file from its start means reading address 0 of the process, which is not
    // mapped, so the read fails even for root. Removing permissions would not stop root.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), csv));
    TFormMain& form = Start();
    FServices.AnswerMessage(TModalResult::Ok);
    form.DropFiles({csv});
    // An ASSERT because the next lines index the first message.
    ASSERT_EQ(FServices.Messages.size(), 1);
    EXPECT_EQ(FServices.Messages[0].Type, TMsgDlgType::Error);
    EXPECT_EQ(FServices.Messages[0].Text.section(u'\n', 0, 0),
              QStringLiteral("CSVファイルの読み込みに失敗しました。"));
    // The reason the reader gives, after the window's own words.
    TCsv reader;
    // Reading the same file again with a separate reader gives the expected reason, so the test
    // does not fix the wording of a system error.
    ASSERT_FALSE(reader.LoadFromFile(csv));
    ASSERT_FALSE(reader.GetErrorMessage().isEmpty());
    EXPECT_EQ(FServices.Messages[0].Text.section(u'\n', 1), reader.GetErrorMessage());
    // A failed read must not leave a half-filled CSV behind as the current one.
    EXPECT_EQ(TGlobalCsv::GetInstance().GetCsv(), nullptr);
}

TEST_F(FormMainTest, AProjectThatCannotBeReadLeavesTheCurrentOneAsItWas) {
    const QString project = WriteProject("good.PLMX", WriteFile("members.csv", MembersCsv));
    TFormMain& form = Start({project});
    // A folder under a project's name exists but cannot be read as a file, so loading fails after
    // any check that the path exists.
    QDir().mkpath(FHome.Path("bad.PLMX"));
    // The error leaves LoadProjectFile as an exception for its caller. The checks below make sure
    // that it was thrown before the caption, the project, the checked rows or the CSV were
    // changed.
    EXPECT_ANY_THROW(form.LoadProjectFile(FHome.Path("bad.PLMX")));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Pelmora - good.PLMX"));
    EXPECT_EQ(form.GetProject().GetFileName(), project);
    EXPECT_EQ(Grid().GetCheckedRows(), (QList<int>{1, 3}));
    ASSERT_NE(TGlobalCsv::GetInstance().GetCsv(), nullptr);
    // The busy state has to end on the way out of a failure as well; otherwise the commands would
    // stay disabled for the rest of the session.
    EXPECT_FALSE(form.IsBusy());
    EXPECT_TRUE(Get<QAction>("ActionFileNew").isEnabled());
}

TEST_F(FormMainTest, TheSelectionByConditionsStopsAtItsCancelKeepingWhatItFoundAndBlocksOtherCommands) {
    // Odd rows are members, so 10000 of the 20000 rows match. The file is this long so that the
    // selection is still at work when the probe cancels it.
    QByteArray csv = "番号,区分\r\n";
    for (int i = 1; i <= 20000; ++i)
        csv += QByteArray::number(i) + (i % 2 ? ",会員\r\n" : ",一般\r\n");
    // Saved without a condition, so that loading does not run the selection by itself. The
    // condition is put into the open project below.
    const QString project = WriteProject("big.PLMX", WriteFile("big.csv", csv), false);
    TFormMain& form = Start({project});
    auto conditions = CsvExtractionConditionItem::CreateCsvExtractionConditionItemList();
    conditions->Add(CsvExtractionConditionItem::Create(1, QStringLiteral("会員"), 0));
    form.GetProject().SetExtractionConditionItems(conditions);
    // Loading without conditions checked all data rows. They are cleared so that the rows found
    // later are those the selection itself checked.
    Grid().SetAllChecked(false);

    for (const char* how : {"escape", "button"}) {
        SCOPED_TRACE(how);
        int ticks = 0;
        bool blocked = false;
        QTimer probe;
        // A timer of 0 ms fires whenever the selection lets events be handled, so this code runs
        // inside the loop it is about to cancel.
        QObject::connect(&probe, &QTimer::timeout, [&] {
            // Waiting for the 20th tick gives the selection time to find some rows, and comparing
            // with != makes the rest run once.
            if (++ticks != 20)
                return;
            // Meanwhile nothing else starts: a new project would drop the CSV under the loop.
            blocked = form.IsBusy() && !Get<QAction>("ActionFileNew").isEnabled() &&
                      !Get<QAction>("ActionMailSend").isEnabled() &&
                      Get<QAction>("ActionCsvExtractionCancel").isEnabled() &&
                      Get<QWidget>("PanelCsvExtraction").isVisible();
            // Triggering a disabled action does nothing. The caption checked after the run shows
            // that the project is still the same one.
            Get<QAction>("ActionFileNew").trigger();
            // Asks for a second selection from inside the first, which must not start one.
            Get<QAction>("ActionCsvExtractionSelect").trigger();
            if (QString(how) == "escape") {
                QTest::keyClick(&form, Qt::Key_Escape);
            } else {
                QTest::mouseClick(&Get<QPushButton>("BtnCsvExtractionCancel"), Qt::LeftButton);
            }
        });
        probe.start(0);
        // Returns when the selection has ended, so the probe can be stopped and the results read
        // straight away.
        Get<QAction>("ActionCsvExtractionSelect").trigger();
        probe.stop();
        EXPECT_TRUE(blocked);
        EXPECT_EQ(Status(), QStringLiteral("選択処理をキャンセルしました。"));
        const QList<int> checked = Grid().GetCheckedRows();
        ASSERT_FALSE(checked.isEmpty());
        // Fewer than the 10000 matches shows that the run really stopped early, while the check
        // above shows that the rows found until then were kept.
        EXPECT_LT(checked.size(), 10000);
        for (int row : checked)
            EXPECT_EQ(row % 2, 1) << row;
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Pelmora - big.PLMX"));
        // The window has to be back in its idle state after a cancel; the second pass of this loop
        // and the full run below start from it.
        EXPECT_FALSE(form.IsBusy());
        EXPECT_TRUE(Get<QAction>("ActionFileNew").isEnabled());
        EXPECT_FALSE(Get<QAction>("ActionCsvExtractionCancel").isEnabled());
        EXPECT_FALSE(Get<QWidget>("PanelCsvExtraction").isVisible());
    }
    // Run through, it checks every member.
    Get<QAction>("ActionCsvExtractionSelect").trigger();
    EXPECT_EQ(Grid().GetCheckedRows().size(), 10000);
    EXPECT_EQ(Status(), QStringLiteral("選択処理を終了しました。"));
}

// Walks through the checks one at a time. Each step mends what the last one complained about, so
// the next check is reached. The messages pile up, which is why the expected indexes run from 0 to
// 3.
TEST_F(FormMainTest, SendChecksTheCsvTheRowsTheTemplateAndTheServerFirst) {
    TFormMain& form = Start();
    FServices.AnswerMessage(TModalResult::Ok);
    Get<QAction>("ActionMailSend").trigger();
    EXPECT_EQ(MessageTexts().value(0), QStringLiteral("CSVファイルが選択されていません。"));
    // Besides the message, the focus moves to the field that has to be filled in.
    EXPECT_EQ(QApplication::focusWidget(), &Get<QLineEdit>("EditCsvPath"));

    // Only the title line checked.
    const QString project = WriteProject("p.PLMX", WriteFile("members.csv", MembersCsv), false);
    form.LoadProjectFile(project);
    // Row 0 is the title line. A check mark on it does not count as a row to send to.
    Grid().SetCheckedRows({0});
    FServices.AnswerMessage(TModalResult::Ok);
    Get<QAction>("ActionMailSend").trigger();
    EXPECT_EQ(MessageTexts().value(1), QStringLiteral("CSVファイルの行が選択されていません。"));

    // No sender: the template page with the field in front.
    Grid().SetAllChecked(true);
    FServices.AnswerMessage(TModalResult::Ok);
    // The preview is triggered here instead of sending, which shows that it makes the same check
    // of the sender.
    Get<QAction>("ActionMailPreview").trigger();
    EXPECT_EQ(MessageTexts().value(2), QStringLiteral("差出人(From)のメールアドレスが入力されていません。"));
    EXPECT_EQ(Get<QTabWidget>("PageControl1").currentWidget()->objectName(),
              QStringLiteral("TabSheetConfigMail"));

    // No server: the message, then the server list, and no send even when one is added there.
    Get<QLineEdit>("EditFromAddress").setText(QStringLiteral("office@example.jp"));
    // The typed sender is first read into the project, then recipients are added there, and the
    // result goes back into the fields. Without the way back, the form would not know the
    // recipients when it is read again.
    form.FormToProject(form.GetProject());
    form.GetProject().GetMailData()->AddRecipients(QStringLiteral("<#p col=B>"),
                                                   QStringLiteral("<#p col=C>"));
    form.ProjectToForm(form.GetProject());
    FServices.AnswerMessage(TModalResult::Ok);
    // The server list is answered with OK on purpose: SendMail must still return false, so that a
    // send starts from a new command of the user.
    FServices.AnswerDialog([](QDialog&) { return int(QDialog::Accepted); });
    EXPECT_FALSE(form.SendMail(false));
    EXPECT_EQ(MessageTexts().value(3), QStringLiteral("メールサーバーが設定されていません。"));
    EXPECT_EQ(FServices.Dialogs, QStringList{"TFormConfigSmtpList"});
    // One message for each failed check and none beyond them.
    EXPECT_EQ(FServices.Messages.size(), 4);
}

TEST_F(FormMainTest, SaveWithoutANameAsksForOneAndTheRecentListReopensIt) {
    TFormMain& form = Start();
    const QString target = FHome.Path("新しい.PLMX");
    FServices.AnswerSaveFile(target);
    Get<QAction>("ActionFileSave").trigger();
    ASSERT_EQ(FServices.FileRequests.size(), 1);
    EXPECT_EQ(FServices.FileRequests[0].DefaultExt, QStringLiteral("PLMX"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Pelmora - 新しい.PLMX"));
    EXPECT_EQ(Status(), QStringLiteral("保存しました。"));
    EXPECT_TRUE(QFileInfo(target).isFile());

    // Starting a new project drops the file name from the caption, so the caption after reopening
    // proves that the recent entry did the work.
    Get<QAction>("ActionFileNew").trigger();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Pelmora"));
    QMenu& file = Get<QMenu>("MenuFile");
    // The menu is not opened on screen here, so the signal that brings its list of recent projects
    // up to date is sent by hand.
    emit file.aboutToShow();
    QMenu& reopen = Get<QMenu>("MenuFileReOpen");
    ASSERT_EQ(reopen.actions().size(), 1);
    EXPECT_EQ(reopen.actions()[0]->text(), QStringLiteral("&0.") + target);
    reopen.actions()[0]->trigger();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Pelmora - 新しい.PLMX"));

    // A gone entry leaves the list without a word.
    QFile::remove(target);
    // The entry is still listed after this although its file is gone; picking it is what takes it
    // off the list.
    emit file.aboutToShow();
    reopen.actions()[0]->trigger();
    EXPECT_TRUE(TConfigFile::GetInstance().GetProjectFileNameList().isEmpty());
    EXPECT_TRUE(FServices.Messages.isEmpty());
}

TEST_F(FormMainTest, ThePickersStartInTheFolderOfTheirFieldElseWhereTheLastFileWasPicked) {
    TFormMain& form = Start();
    const QString lists = FHome.Path("lists");
    const QString csv = WriteFile("lists/members.csv", MembersCsv);
    auto& path = Get<QLineEdit>("EditCsvPath");
    // The file does not exist but its folder does, since members.csv was written there. The folder
    // of the field is what the picker should start in.
    path.setText(FHome.Path("lists/まだない.csv"));
    FServices.AnswerOpenFile(csv);
    Get<QAction>("ActionCsvOpen").trigger();
    EXPECT_EQ(path.text(), csv);
    // A project never saved and a bare name in the path field name no folder.
    FServices.AnswerSaveFile(QString());
    Get<QAction>("ActionFileSaveAs").trigger();
    path.setText(QStringLiteral("members.csv"));
    FServices.AnswerOpenFile(QString());
    Get<QAction>("ActionCsvOpen").trigger();

    ASSERT_EQ(FServices.FileRequests.size(), 3);
    EXPECT_EQ(FServices.FileRequests[0].InitialFolder, lists);
    // The name of a file that is not there is not offered in the picker, though its folder is
    // used.
    EXPECT_TRUE(FServices.FileRequests[0].FileName.isEmpty());
    // Opening a CSV file set the folder for this save request too: the last folder is shared
    // between the two kinds of picker.
    EXPECT_EQ(FServices.FileRequests[1].InitialFolder, lists);
    EXPECT_EQ(FServices.FileRequests[2].InitialFolder, lists);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Pelmora"));
}

TEST_F(FormMainTest, ClosingStoresPlacementAndProjectAndAPlacementOffScreenIsCentred) {
    SaveSettings([](TConfigFile& s) {
        s.SetStartingRestoredFormSize(true);
        // A position off the test's screen, with a usable size. The height of 560 differs from the
        // default 555, so the size check shows that the stored size was taken while the position
        // was replaced.
        s.SetStartingRestoredFormSizeLeft(9000);
        s.SetStartingRestoredFormSizeTop(9000);
        s.SetStartingRestoredFormSizeWidth(700);
        s.SetStartingRestoredFormSizeHeight(560);
        s.SetStartingRestoredFile(true);
    });
    const QString project = WriteProject("last.PLMX", QString(), false);
    TFormMain& form = Start({project});
    const QRect primary = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(form.geometry().size(), QSize(700, 560));
    // Halving odd lengths can move the centre by a pixel in each direction, hence the small
    // tolerance.
    EXPECT_LE((form.geometry().center() - primary.center()).manhattanLength(), 2);
    // Moves the window off the centre, so the stored bounds cannot be confused with a window that
    // was simply centred again.
    form.move(form.pos() + QPoint(10, 20));
    const QRect bounds = form.geometry();
    form.close();
    FForm.reset();

    // A separate object reads the file back, so the check covers what was written to disk and not
    // what the shared settings hold in memory.
    TConfigFile stored;
    stored.LoadToFile(TConfigFile::GetConfigFileName());
    EXPECT_EQ(stored.GetStartingRestoredFileName(), project);
    EXPECT_EQ(QRect(stored.GetStartingRestoredFormSizeLeft(), stored.GetStartingRestoredFormSizeTop(),
                    stored.GetStartingRestoredFormSizeWidth(), stored.GetStartingRestoredFormSizeHeight()),
              bounds);
    EXPECT_EQ(stored.GetStartingRestoredFormWndowState(), 0);

    // Started again without arguments, the last project comes back; closed maximized, the state and
    // the normal bounds are stored.
    TFormMain& again = Start();
    EXPECT_EQ(again.windowTitle(), QStringLiteral("Pelmora - last.PLMX"));
    // The bounds are on the screen now, so they come back unchanged, without centring.
    EXPECT_EQ(again.geometry(), bounds);
    again.showMaximized();
    // The window system may apply the maximized state later, so the test waits for it before
    // closing.
    ASSERT_TRUE(WaitUntil([&] { return again.isMaximized(); }));
    again.close();
    FForm.reset();
    stored.LoadToFile(TConfigFile::GetConfigFileName());
    EXPECT_EQ(stored.GetStartingRestoredFormWndowState(), 1);
    // The size from before maximizing is what is stored; with the maximized size, leaving that
    // state after the next start would have no smaller size to go back to.
    EXPECT_EQ(stored.GetStartingRestoredFormSizeWidth(), bounds.width());
    EXPECT_EQ(stored.GetStartingRestoredFormSizeHeight(), bounds.height());
    TFormMain& maximized = Start();
    EXPECT_TRUE(WaitUntil([&] { return maximized.isMaximized(); }));
}

TEST_F(FormMainTest, ACorruptSettingsFileStillStartsTheProgram) {
    // The values are bad in different ways: 99999999999 does not fit a 32-bit integer, abc is no
    // number, and the height is negative. The window must come up at its default size, on the
    // screen and without a message.
    WriteTestFile(TConfigFile::GetConfigFileName(),
                  "[STARTING]\r\nStartingRestoredFormSize=1\r\nStartingRestoredFormSizeLeft=99999999999\r\n"
                  "StartingRestoredFormSizeTop=-7\r\nStartingRestoredFormSizeWidth=abc\r\n"
                  "StartingRestoredFormSizeHeight=-99999\r\nStartingRestoredFormWndowState=\xff\xfe\r\n"
                  "[SEND_INTERVAL]\r\nSendMailIntervalCount=-3\r\n[FORM]\r\nMailBodyFont=\",,\"\x01,x\r\n"
                  "[STARTUP]\r\nHISTORY=\"\r\n\x00\x81junk");
    TFormMain& form = Start();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.intersects(form.geometry()));
    EXPECT_EQ(form.geometry().size(), QSize(700, 555));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Pelmora"));
    EXPECT_TRUE(FServices.Messages.isEmpty());
}

TEST_F(FormMainTest, AnUnattendedRunThatCannotStartSaysWhyAndStaysOpen) {
    const QString project = WriteProject("p.PLMX", WriteFile("members.csv", MembersCsv), false);
    const struct {
        QStringList FArguments;
        const char* FMessage;
    } cases[] = {
        {{"-a"}, "プロジェクトファイルが見つかりません。"},
        {{"-a", "-p=" + FHome.Path("none.PLMX")}, "プロジェクトファイルが見つかりません。"},
        {{"-a", "-p=" + project, "-f=" + FHome.Path("none.csv")}, "CSVファイルが見つかりません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.FMessage);
        // The services outlive the window of the previous case, so its message has to go before
        // the first message is looked at again.
        FServices.Messages.clear();
        // Queued before Start, because the warning can already come up while Start is handling
        // events.
        FServices.AnswerMessage(TModalResult::Ok);
        TFormMain& form = Start(c.FArguments);
        ASSERT_TRUE(WaitUntil([&] { return !FServices.Messages.isEmpty(); }));
        EXPECT_EQ(FServices.Messages[0].Text, QString::fromUtf8(c.FMessage));
        EXPECT_EQ(FServices.Messages[0].Type, TMsgDlgType::Warning);
        // Gives a close that might be pending the chance to happen, so that the check for an open
        // window means something.
        QCoreApplication::processEvents();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.GetExitCode(), 1);
    }
}

TEST_F(FormMainTest, AnUnattendedRunWithNothingCheckedClosesTheProgramWithoutAWord) {
    TProject project;
    project.SetCsvFileName(WriteFile("members.csv", MembersCsv));
    // The project stores an empty list of checked rows, so the unattended run finds nobody to send
    // to. That counts as success: exit code 0.
    project.SetCheckedRows({});
    const QString path = FHome.Path("none.PLMX");
    project.SaveToFile(path);
    // Start is not used here, because it expects a visible window and this one may already have
    // closed itself.
    FForm = std::make_unique<TFormMain>(TConfigFile::GetInstance(), TGlobalCsv::GetInstance(),
                                        QStringList{"-a", "-p=" + path});
    // Opened, then closed by itself.
    ASSERT_TRUE(WaitUntil([&] { return FForm->GetProject().GetFileName() == path && !FForm->isVisible(); }));
    EXPECT_EQ(FForm->GetExitCode(), 0);
    EXPECT_TRUE(FServices.Messages.isEmpty());
}

}  // namespace
