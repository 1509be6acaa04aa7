#pragma once

#include <QString>

// A new, empty, uniquely named folder that lives as long as its owner keeps the interface.
class ITempDirectory {
public:
    virtual ~ITempDirectory() = default;
    // The folder's path, ending with "/".
    virtual QString GetPath() const = 0;
};

// Creates the folder in directory (the temporary folder when empty) and removes it with everything
// in it when destroyed: to the trash when goTrashBox is true. Raises EInOutError when the folder
// cannot be created.
class TTempDirectory : public ITempDirectory {
public:
    explicit TTempDirectory(bool goTrashBox);
    TTempDirectory(const QString& directory, bool goTrashBox);
    ~TTempDirectory() override;
    TTempDirectory(const TTempDirectory&) = delete;
    TTempDirectory& operator=(const TTempDirectory&) = delete;

    QString GetPath() const override;

private:
    QString FPath;
    bool FGoTrashBox;
};
