/*
 * Tests the merge tag editor in layers: the list of columns, the input checks, the conversion
 * between a tag's text and the controls, and the helpers that open the editor for a text field. A
 * tag is parsed into a tag object, shown by the form, changed through its controls and written
 * back as text, which replaces the selection or goes in at the caret. The column choices depend on
 * the globally loaded CSV, so tests that need titles install it before they create the form. The
 * last test walks the whole way from the main window's subject field and back.
 */
#include "ui/template/FormEditParam.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolButton>

#include "mail/merge/ParamTagMaker.h"
#include "platform/Exception.h"
#include "support/QtPrinters.h"
#include "support/ScopedGlobalCsv.h"
#include "support/TestFiles.h"
#include "support/ui/MainWindow.h"
#include "support/ui/TestUiServices.h"
#include "support/ui/WindowTest.h"
#include "text/csv/Csv.h"
#include "ui/mainwindow/FormMain.h"
#include "ui/template/DataModuleTagEdit.h"

namespace {

// One title line and one record with three columns, so valid column letters are A to C and the
// entries with titles run from "A (氏名)" to "C (会社)".
const QString TitledCsv = QStringLiteral("氏名,メール,会社\r\n山田太郎,taro@example.jp,ペルモラ商事\r\n");

// The constructor's column 0 and empty text are only a starting state; ParseTag then fills the
// object from the given text.
TParamTagMaker Parsed(const QString& text) {
    TParamTagMaker tag(0, QString());
    tag.ParseTag(text);
    return tag;
}

// Answers the next dialog: lets edit change it, then presses OK.
void AnswerWithOk(TTestUiServices& services, std::function<void(TFormEditParam&)> edit) {
    services.AnswerDialog([edit](QDialog& dialog) {
        // Casting to a reference throws if some other dialog opens, so a wrong dialog cannot pass
        // unnoticed.
        auto& form = dynamic_cast<TFormEditParam&>(dialog);
        edit(form);
        // Goes through the real button, so the form's own checks run; if they refuse the input,
        // the returned result is not Accepted.
        Control<QPushButton>(form, "BtnOk")->click();
        return form.result();
    });
}

TEST(FormEditParamTest, ColumnListFollowsTheLoadedDocument) {
    const QStringList none = TFormEditParam::ColumnEntries(nullptr, true);
    // Without a document the list offers each column up to XFD. Read in base 26 that is 24*676 +
    // 6*26 + 4 = 16384.
    ASSERT_EQ(none.size(), 16384);
    EXPECT_EQ(none.front(), "A");
    EXPECT_EQ(none.back(), "XFD");

    TCsv csv;
    csv.LoadFromString(TitledCsv, 0);
    // The flag decides whether the titles from the first line are appended in parentheses; the
    // number of entries is the same either way.
    EXPECT_EQ(TFormEditParam::ColumnEntries(&csv, true), (QStringList{"A (氏名)", "B (メール)", "C (会社)"}));
    EXPECT_EQ(TFormEditParam::ColumnEntries(&csv, false), (QStringList{"A", "B", "C"}));

    TCsv empty;
    // A document without content is treated like no document at all and gets the full list, not an
    // empty one.
    EXPECT_EQ(TFormEditParam::ColumnEntries(&empty, false).size(), 16384);
    TCsv wide;
    // 20000 commas followed by a letter make 20001 columns, more than the list may hold, so it is
    // cut at 16384.
    wide.LoadFromString(QString(20000, u',') + u'x', 0);
    ASSERT_EQ(wide.GetColSize(), 20001);
    EXPECT_EQ(TFormEditParam::ColumnEntries(&wide, false).size(), 16384);

    // Has to exist before the form, which takes its column choices from the global document.
    const TScopedGlobalCsv loaded(TitledCsv, true);
    TFormEditParam form;
    auto* columns = Control<QComboBox>(form, "ComboBoxCol");
    EXPECT_EQ(columns->count(), 3);
    EXPECT_EQ(columns->itemText(2), "C (会社)");
}

TEST(FormEditParamTest, StartStateAsksForAColumn) {
    TTestUiServices services;
    TFormEditParam form;
    EXPECT_EQ(form.windowTitle(), "差し込みタグ編集");
    EXPECT_EQ(Control<QComboBox>(form, "ComboBoxCol")->currentIndex(), -1);
    EXPECT_TRUE(Control<QRadioButton>(form, "RadioButtonConvertNone")->isChecked());
    EXPECT_EQ(Control<QComboBox>(form, "ComboBoxUrlEncodeCharSet")->currentText(), "Shift_JIS");
    EXPECT_TRUE(Control<QPushButton>(form, "BtnOk")->isDefault());

    // Queued before the click, because OK without a column raises a warning. The form stays
    // unaccepted, which shows as Rejected.
    services.AnswerMessage(TModalResult::Ok);
    Control<QPushButton>(form, "BtnOk")->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    ASSERT_EQ(services.Messages.size(), 1);
    EXPECT_EQ(services.Messages[0].Text, "列を選択して下さい。");
    EXPECT_EQ(services.Messages[0].Type, TMsgDlgType::Warning);
    EXPECT_EQ(services.Messages[0].Buttons, TMsgDlgButtons::Ok);
    Control<QPushButton>(form, "BitBtn1")->click();
    EXPECT_EQ(services.HelpTopics, QList<int>{3});

    // A column past the document's end selects none, too.
    const TScopedGlobalCsv loaded(TitledCsv, true);
    TFormEditParam three;
    // Column Z would be index 25, but the three-column document offers indexes 0 to 2, so nothing
    // is selected and validation fails as on a fresh form.
    three.SetParamTag(Parsed("<#p col=\"Z\">"));
    EXPECT_EQ(Control<QComboBox>(three, "ComboBoxCol")->currentIndex(), -1);
    services.AnswerMessage(TModalResult::Ok);
    EXPECT_FALSE(three.ValidateInput());
    EXPECT_EQ(services.Messages.last().Text, "列を選択して下さい。");
}

TEST(FormEditParamTest, LineWidthMustBeAPositiveInteger) {
    TTestUiServices services;
    TFormEditParam form;
    // A valid column is needed first; otherwise the missing column would be reported and the width
    // never reached. No document is installed here, so B is in the full list.
    form.SetParamTag(Parsed("<#p col=\"B\">"));
    Control<QCheckBox>(form, "CheckBoxBreakLine")->setChecked(true);
    auto* width = Control<QLineEdit>(form, "EditBreakLineChar");
    // Setting the text from code bypasses the filter on typing, so values are tried that the check
    // on OK has to catch: nothing at all and a number below 1.
    for (const char* bad : {"", "0"}) {
        width->setText(QString::fromLatin1(bad));
        services.AnswerMessage(TModalResult::Ok);
        EXPECT_FALSE(form.ValidateInput()) << bad;
        EXPECT_EQ(services.Messages.last().Text, "桁位置は1以上の整数を入力して下さい。");
    }
    width->setText("12");
    EXPECT_TRUE(form.ValidateInput());
    // Still the two warnings from the loop, so the valid width raised none.
    EXPECT_EQ(services.Messages.size(), 2);
    // Only digits go in by typing.
    EXPECT_EQ(width->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    width->clear();
    // The letter and the minus sign are dropped one key at a time while the digits pass, so 1x-2
    // leaves 12.
    QTest::keyClicks(width, "1x-2");
    EXPECT_EQ(width->text(), "12");
}

TEST(FormEditParamTest, ShowsATagAndWritesItBack) {
    TFormEditParam form;
    // Sets nearly every control at once, and includes both HtmlEscape and UrlEncode, although the
    // form can show only one conversion.
    form.SetParamTag(
        Parsed("<#p col=\"C\" value=\"なし\" option=\"HanToZen,Trim,DeleteLinefeed,BreakLine30,"
               "HtmlEscape,UrlEncode=shift_jis,HeadMeta,FootMeta\" head=\"[\" foot=\"]\">"));
    EXPECT_EQ(Control<QComboBox>(form, "ComboBoxCol")->currentText(), "C");
    EXPECT_EQ(Control<QLineEdit>(form, "EditDefaultValue")->text(), "なし");
    for (const char* box : {"CheckBoxHanToZen", "CheckBoxTrim", "CheckBoxDeleteLinefeed", "CheckBoxBreakLine",
                            "CheckBoxCellHeadMeta", "CheckBoxCellFootMeta"})
        EXPECT_TRUE(Control<QCheckBox>(form, box)->isChecked()) << box;
    EXPECT_EQ(Control<QLineEdit>(form, "EditBreakLineChar")->text(), "30");
    // With both conversions the URL encoding wins; the charset is matched without regard to case.
    EXPECT_TRUE(Control<QRadioButton>(form, "RadioButtonConvertUrl")->isChecked());
    EXPECT_EQ(Control<QComboBox>(form, "ComboBoxUrlEncodeCharSet")->currentText(), "Shift_JIS");
    // The way back is not literal: HtmlEscape is gone because one conversion is checked, and the
    // charset has the spelling of the combo box, Shift_JIS.
    EXPECT_EQ(form.GetParamTag(),
              "<#p col=\"C\" value=\"なし\" option=\"HanToZen,Trim,DeleteLinefeed,BreakLine30,"
              "UrlEncode=Shift_JIS,HeadMeta,FootMeta\" head=\"[\" foot=\"]\">");

    // Texts are taken as they are; "+" and "%" survive the way back into the dialog.
    TFormEditParam plain;
    plain.SetParamTag(Parsed("<#p col=\"A\" option=\"HtmlEscape\">"));
    Control<QLineEdit>(plain, "EditDefaultValue")->setText(" 100% + 税 ");
    Control<QLineEdit>(plain, "EditCellHead")->setText("+81-");
    // Compares after parsing again, because the written tag holds percent and plus signs in
    // encoded form. The outer blanks have to survive as well.
    const TParamTagMaker read = Parsed(plain.GetParamTag());
    EXPECT_EQ(read.GetDefaultValue(), " 100% + 税 ");
    EXPECT_EQ(read.GetCellHead(), "+81-");
    EXPECT_TRUE(read.HasOption(TParamTagMaker::ptoHtmlEscape));
    EXPECT_FALSE(read.HasOption(TParamTagMaker::ptoUrlEncode));
}

TEST(FormEditParamTest, ShowTagEditorReplacesTheSelection) {
    TTestUiServices services;
    QLineEdit line(QStringLiteral("様 <#p col=\"B\" value=\"お客\"> へ"));
    // Selects the tag without the text around it: start 2 skips the first character and its blank,
    // and size - 4 also leaves out the two characters at the end.
    line.setSelection(2, line.text().size() - 4);
    AnswerWithOk(services, [](TFormEditParam& form) {
        EXPECT_EQ(Control<QComboBox>(form, "ComboBoxCol")->currentText(), "B");
        EXPECT_EQ(Control<QLineEdit>(form, "EditDefaultValue")->text(), "お客");
        Control<QLineEdit>(form, "EditDefaultValue")->setText("50%+");
    });
    ShowTagEditor(&line);
    // In the tag's text the percent sign becomes %25 and the plus sign %2B, so 50%+ is written as
    // 50%25%2B. The unselected text on both sides stays.
    EXPECT_EQ(line.text(), "様 <#p col=\"B\" value=\"50%25%2B\"> へ");

    // Without a selection the tag goes in at the caret; a multi-line edit the same way.
    QPlainTextEdit body(QStringLiteral("一行目\n二行目"));
    QTextCursor caret = body.textCursor();
    // The first line has three characters and its line break is the fourth, so position 4 is the
    // start of the second line.
    caret.setPosition(4);
    // textCursor() returns a copy, so moving it has no effect until it is set back on the edit.
    body.setTextCursor(caret);
    AnswerWithOk(services, [](TFormEditParam& form) {
        EXPECT_EQ(Control<QComboBox>(form, "ComboBoxCol")->currentIndex(), -1);
        Control<QComboBox>(form, "ComboBoxCol")->setCurrentIndex(0);
    });
    ShowTagEditor(&body);
    EXPECT_EQ(body.toPlainText(), "一行目\n<#p col=\"A\">二行目");

    // Cancel leaves the edit alone; a selection without a tag opens on column A.
    body.selectAll();
    services.AnswerDialog([](QDialog& dialog) {
        EXPECT_EQ(Control<QComboBox>(dialog, "ComboBoxCol")->currentText(), "A");
        return int(QDialog::Rejected);
    });
    // The reply returns Rejected, so the selected text must not be replaced, even though the whole
    // body is selected.
    ShowTagEditor(&body);
    EXPECT_EQ(body.toPlainText(), "一行目\n<#p col=\"A\">二行目");
}

TEST(FormEditParamTest, MalformedSelectionOpensNoDialog) {
    TTestUiServices services;
    QLineEdit line(QStringLiteral("<#p col=\"A\" value=\"100%\">"));
    line.selectAll();
    // The percent sign is not followed by two hex digits, so reading the selection throws before a
    // dialog is created. The checks below require that the text is unchanged and no override
    // cursor is left behind.
    EXPECT_THROW(ShowTagEditor(&line), EConvertError);
    EXPECT_TRUE(services.Dialogs.isEmpty());
    EXPECT_EQ(line.text(), "<#p col=\"A\" value=\"100%\">");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(FormEditParamTest, DataModuleOpensTheEditorForEditsOnly) {
    TTestUiServices services;
    TDataModuleTagEdit module;
    // Constructing the module makes it the one the global accessor returns, with no separate
    // registration.
    EXPECT_EQ(DataModuleTagEdit(), &module);
    EXPECT_EQ(module.ActionShowTagForm->text(), "タグ編集画面の表示");

    QPushButton button;
    // The sender is a button not yet connected to an edit, so there is nothing to put a tag into
    // and no dialog opens.
    module.ActionShowTagFormExecute(&button);
    EXPECT_TRUE(services.Dialogs.isEmpty());

    QLineEdit subject;
    // Ties the button to the edit; from here on the same button opens the editor for the subject.
    module.ConnectTagButton(&button, &subject);
    AnswerWithOk(services,
                 [](TFormEditParam& form) { Control<QComboBox>(form, "ComboBoxCol")->setCurrentIndex(1); });
    // Runs the queued reply, which picks index 1, hence column B in the tag.
    button.click();
    EXPECT_EQ(services.Dialogs, QStringList{"TFormEditParam"});
    EXPECT_EQ(subject.text(), "<#p col=\"B\">");

    // A malformed tag under the button becomes a warning, not a failure past the handler.
    subject.setText("<#p value=%>");
    // The editor reads the selection, so the bad tag has to be selected to be parsed at all.
    subject.selectAll();
    services.AnswerMessage(TModalResult::Ok);
    button.click();
    EXPECT_EQ(services.Messages.size(), 1);
    EXPECT_EQ(services.Messages[0].Type, TMsgDlgType::Warning);
}

TEST(FormEditParamTest, StatusLineShowsTheLongHint) {
    TFormEditParam form;
    auto* width = Control<QLineEdit>(form, "EditBreakLineChar");
    EXPECT_EQ(width->toolTip(), "改行する桁位置");
    // Stands in for the mouse entering the field, which makes Qt send this event. The short hint
    // is the tool tip and the longer one goes to the status bar.
    QStatusTipEvent tip(width->statusTip());
    QApplication::sendEvent(width, &tip);
    EXPECT_EQ(Control<QStatusBar>(form, "StatusBar1")->currentMessage(), "改行する位置の桁を入力します。");
}

TEST(FormEditParamTest, TabOrderFollowsTheControls) {
    TFormEditParam form;
    QStringList order;
    QWidget* widget = Control<QWidget>(form, "ComboBoxCol");
    // The focus chain is a ring, so the walk ends when it is back at the first control; the test
    // for null guards against a broken chain.
    do {
        // The chain also holds widgets that Tab does not stop at, and the bit test leaves them
        // out. The three radio buttons are each listed, because this follows the chain and presses
        // no key.
        if (widget->focusPolicy() & Qt::TabFocus)
            order += widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != nullptr && widget->objectName() != "ComboBoxCol");
    EXPECT_EQ(order,
              (QStringList{"ComboBoxCol", "EditDefaultValue", "CheckBoxHanToZen", "CheckBoxTrim",
                           "CheckBoxDeleteLinefeed", "CheckBoxBreakLine", "EditBreakLineChar", "EditCellHead",
                           "CheckBoxCellHeadMeta", "EditCellFoot", "CheckBoxCellFootMeta",
                           "RadioButtonConvertNone", "RadioButtonConvertHtml", "RadioButtonConvertUrl",
                           "ComboBoxUrlEncodeCharSet", "BtnOk", "BtnCancel", "BitBtn1"}));
}

TEST(FormEditParamTest, Screenshot) {
    const TScopedGlobalCsv loaded(TitledCsv, true);
    TFormEditParam form;
    form.SetParamTag(Parsed(
        "<#p col=\"A\" value=\"お客様\" option=\"HanToZen,Trim,BreakLine36\" head=\"【\" foot=\"】様\">"));
    form.show();
    // Fills the status line before the picture is taken, so the hint is part of it.
    QStatusTipEvent tip(Control<QLineEdit>(form, "EditDefaultValue")->statusTip());
    QApplication::sendEvent(Control<QLineEdit>(form, "EditDefaultValue"), &tip);
    SaveScreenshot(form);
}

// From a click on the subject's tag button on the mail page, over a loaded CSV with titles: Tab
// goes down the controls in the layout's order, Enter refuses a missing column and a width below 1,
// the letters set the boxes and reach the fields, a click sets the conversion, and Enter puts the
// built tag at the caret.
TEST(FormEditParamRoadTest, ATagBuiltByKeysGoesIntoTheSubjectAtTheCaret) {
    TTestUiServices services;
    const TMainWindowUnderTest window;
    const QString csv = window.Home().Path(QStringLiteral("会員.csv"));
    // The file lies in the home directory of the window under test and is written before loading,
    // so the main window reads it as it would a user's file.
    WriteTestFile(csv, TitledCsv.toUtf8());
    ASSERT_TRUE(window->LoadCsvFile(csv, false));
    // Turns the first line into titles. The entry "A (氏名)" expected in the dialog depends on this
    // click.
    QTest::mouseClick(Control<QWidget>(*window, "CheckBoxCsvFirstLine"), Qt::LeftButton);
    PressKey(Qt::Key_2, Qt::AltModifier);
    PressKey(Qt::Key_J, Qt::AltModifier);
    // Typing leaves the caret behind the trailing blank, which is where the tag has to appear
    // later.
    TypeText(QApplication::focusWidget(), QStringLiteral("ご案内 "));
    const auto type = [](const QString& text) { TypeText(QApplication::focusWidget(), text); };
    // Queued here, but run only when the click on the tag button near the end opens the dialog.
    services.DriveDialog([&](QDialog& dialog) {
        EXPECT_EQ(MnemonicClashes(dialog), QStringList());
        // Real Tab presses stop once in the group of radio buttons, at the checked one. That gives
        // 16 stops here, while the focus chain lists 18 controls.
        EXPECT_EQ(TabChain(*Control<QComboBox>(dialog, "ComboBoxCol"), 16),
                  QStringList({"ComboBoxCol", "EditDefaultValue", "CheckBoxHanToZen", "CheckBoxTrim",
                               "CheckBoxDeleteLinefeed", "CheckBoxBreakLine", "EditBreakLineChar",
                               "EditCellHead", "CheckBoxCellHeadMeta", "EditCellFoot", "CheckBoxCellFootMeta",
                               "RadioButtonConvertNone", "ComboBoxUrlEncodeCharSet", "BtnOk", "BtnCancel",
                               "BitBtn1", "ComboBoxCol"}));
        services.AnswerMessage(TModalResult::Ok);
        PressKey(Qt::Key_Return);
        EXPECT_EQ(services.Messages.constLast().Text, QStringLiteral("列を選択して下さい。"));
        EXPECT_EQ(FocusName(), QStringLiteral("ComboBoxCol"));
        // Nothing is selected yet, so one step down reaches the first column.
        PressKey(Qt::Key_Down);
        EXPECT_EQ(Control<QComboBox>(dialog, "ComboBoxCol")->currentText(), QStringLiteral("A (氏名)"));
        PressKey(Qt::Key_D, Qt::AltModifier);
        type(QStringLiteral("お客様"));
        // Inside the dialog Alt+2 checks the trimming box and Alt+4 the line break box. In the
        // main window the same Alt+2 changes the page, so the meaning depends on the active
        // window.
        PressKey(Qt::Key_2, Qt::AltModifier);
        PressKey(Qt::Key_4, Qt::AltModifier);
        PressKey(Qt::Key_Tab);
        EXPECT_EQ(FocusName(), QStringLiteral("EditBreakLineChar"));
        // Replaces the field's content; otherwise the digits would be added to whatever it held.
        PressKey(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("-x0"));  // digits only
        EXPECT_EQ(Control<QLineEdit>(dialog, "EditBreakLineChar")->text(), QStringLiteral("0"));
        services.AnswerMessage(TModalResult::Ok);
        // The column is valid now, so this Enter gets as far as the width, where 0 is refused and
        // the focus returns to the field.
        PressKey(Qt::Key_Return);
        EXPECT_EQ(services.Messages.constLast().Text,
                  QStringLiteral("桁位置は1以上の整数を入力して下さい。"));
        EXPECT_EQ(FocusName(), QStringLiteral("EditBreakLineChar"));
        PressKey(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("20"));
        QTest::mouseClick(Control<QRadioButton>(dialog, "RadioButtonConvertHtml"), Qt::LeftButton);
        PressKey(Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    auto& subject = *Control<QLineEdit>(*window, "EditSubject");
    // The tag button is a child of the subject field itself. The click returns after the dialog
    // has closed, so the text can be checked right away.
    QTest::mouseClick(subject.findChild<QToolButton*>(), Qt::LeftButton);
    // The options appear as trimming, line width and conversion, and the unchecked boxes leave no
    // trace in the tag.
    EXPECT_EQ(
        subject.text(),
        QStringLiteral("ご案内 <#p col=\"A\" value=\"お客様\" option=\"Trim,BreakLine20,HtmlEscape\">"));
    EXPECT_EQ(services.Dialogs, QStringList{"TFormEditParam"});
}

}  // namespace
