#pragma once

#include <memory>

#include "mail/model/MailData.h"
#include "support/ScopedXdgHome.h"

class QAction;
class TDataModuleTagEdit;
class TFormMain;

// The main window as start-up makes it, over the program's settings and loaded CSV and beside the
// tag editor's data module, in a home of its own, shown and active; the settings and the CSV are
// emptied again when it goes. Commands are given from its menus by the keyboard or the mouse, as a user gives
// them.
class TMainWindowUnderTest {
public:
    TMainWindowUnderTest();
    ~TMainWindowUnderTest();
    TMainWindowUnderTest(const TMainWindowUnderTest&) = delete;
    TMainWindowUnderTest& operator=(const TMainWindowUnderTest&) = delete;

    TFormMain& operator*() const { return *FForm; }
    TFormMain* operator->() const { return FForm.get(); }
    const ScopedXdgHome& Home() const { return FHome; }

    // Opens the menu bar's menu that holds the action by its Alt letter and picks the action by its
    // own letter, or with the mouse where its caption has none; what the action does runs before
    // this returns.
    void Choose(QAction& action) const;
    // The template of the mail page as the window hands it to the project.
    IMailDataPtr Template() const;

private:
    ScopedXdgHome FHome;
    std::unique_ptr<TDataModuleTagEdit> FTagEdit;
    std::unique_ptr<TFormMain> FForm;
};
