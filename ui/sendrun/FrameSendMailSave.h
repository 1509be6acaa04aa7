#pragma once

#include <QStringList>
#include <QWidget>
#include <memory>

#include "mail/project/SendMailSaveInfo.h"

namespace Ui {
class TFrameSendMailSave;
}

// The save target of one group of a send run's rows: whether to save it, the file name and
// whether an existing file is overwritten or appended to.
class TFrameSendMailSave : public QWidget {
    Q_OBJECT
public:
    explicit TFrameSendMailSave(QWidget* parent = nullptr);
    ~TFrameSendMailSave() override;

    // The check box "(&key)name(count件)".
    void Setup(const QString& key, const QString& name, int count);
    // Without rows the check box is disabled and unchecked.
    void SetRowsAvailable(bool value);
    void SetFileNameHistory(const QStringList& names);
    void SetSaveInfo(const TSendMailSaveInfo& info);
    TSendMailSaveInfo GetSaveInfo() const;
    bool IsChecked() const;
    // True when the group is not to be saved or has a file name; otherwise warns, focuses the file
    // name and returns false.
    bool ValidateFileName();

private:
    void CheckBoxNameClick();
    void ActionFileNameRefferExecute();

    std::unique_ptr<Ui::TFrameSendMailSave> FUi;
};
