#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class TFormAboutBox;
}

// The version dialog: the program's title, file version, copyright and the product page.
class TFormAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TFormAboutBox(QWidget* owner);
    ~TFormAboutBox() override;

    // The product page the build names.
    static QString ProductUrl();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void URLClick();

    std::unique_ptr<Ui::TFormAboutBox> FUi;
};
