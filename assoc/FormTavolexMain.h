#pragma once

#include <QMainWindow>
#include <QStringList>
#include <memory>

class QAction;
class QLabel;
namespace Ui {
class TFormTavolexMain;
}

// The association tool's one window: the request read from the parameter file on its command line,
// the association registered now and the new one, and the button that registers or removes.
class TFormTavolexMain : public QMainWindow {
    Q_OBJECT
public:
    // arguments: the program's arguments after its own name.
    explicit TFormTavolexMain(QStringList arguments, QWidget* parent = nullptr);
    ~TFormTavolexMain() override;

    // The application title, the window's caption. Not Qt's application display name: the window
    // system would append that to every window's title, message boxes included.
    static const QString ApplicationTitle;

    // Whether icon index of file can be drawn (an image of the file, index 0 for single images).
    static bool CanExtractIcon(const QString& fileName, int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ApplicationIdle();
    void ActionExtLinkExecute();
    void ActionExtUnlinkExecute();
    void CloseAfterTask();
    static void DrawIconImage(const QString& fileName, int index, QLabel* image);
    void UseAction(QAction* action);
    void Warn(const QString& text);

    std::unique_ptr<Ui::TFormTavolexMain> FUi;
    QStringList FArguments;
    bool FIdleDone = false;
    int FCloseAfter = 0;
    bool FAllUsers = false;
};
