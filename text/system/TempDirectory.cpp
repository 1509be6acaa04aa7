/*
 * Ties a temporary folder to an object's life: the constructor creates it through TFileUtils, and
 * the destructor hands the same path to RemoveFile.
 */
#include "text/system/TempDirectory.h"

#include "text/system/FileUtils.h"

TTempDirectory::TTempDirectory(bool goTrashBox) : TTempDirectory(QString(), goTrashBox) {}

TTempDirectory::TTempDirectory(const QString& directory, bool goTrashBox) : FGoTrashBox(goTrashBox) {
    TFileUtils::CreateTempDirectory(directory, QString(), FPath);
    FPath += QLatin1Char('/');
}

TTempDirectory::~TTempDirectory() {
    TFileUtils::RemoveFile(FPath, FGoTrashBox);
}

QString TTempDirectory::GetPath() const {
    return FPath;
}
