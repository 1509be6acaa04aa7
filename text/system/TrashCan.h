#pragma once

#include <QString>

// The user's freedesktop trash ($XDG_DATA_HOME/Trash): what the recycle bin is on this system.
class TTrashCan {
public:
    // The trash folder, or empty when the home folder cannot be found.
    static QString GetPath();
    // Moves a file or folder into the trash with its ".trashinfo" record; false when it could not.
    static bool MoveToTrash(const QString& path);
    // Number of items in the trash.
    static qint64 GetItemsCount();
    // Removes every item from the trash for good.
    static void Empty();
};
