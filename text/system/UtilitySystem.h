#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "text/strings/Utility.h"

class IDocumentOpener;
class ITempDirectory;
class ITempFile;

// TUtility's members that need files or the system, beside the services they use.
namespace TUtility {

// The file's lines: CR bytes dropped, each LF starts a new line (a final LF leaves an empty one).
QList<QByteArray> LoadArrayFromFile(const QString& fileName, int bufferSizeKiB);
// Writes the whole file; raises EFCreateError or EInOutError when that fails.
void SaveToFile(const QString& fileName, const QByteArray& s);
void SaveToFile(const QString& fileName, const QString& s, quint16 codePage);

// The system's text for an errno value; empty when it has none.
QString GetErrorMessage(int code);
QString GetLastErrorMessage();
// Whether this is a 32-bit process on a 64-bit processor.
bool IsWOW64();
// Arguments by POSIX shell quoting rules.
QStringList ParseCommandLine(const QString& s);
// Opens an http, https or mailto address with the desktop's handler; false when it could not.
bool OpenWebSite(IDocumentOpener& opener, const QString& address);

std::shared_ptr<ITempFile> CreateTempFile(const QString& ext);
std::shared_ptr<ITempFile> CreateTempFile(const QString& src, const QString& dest);
std::shared_ptr<ITempDirectory> CreateTempDirectory();
std::shared_ptr<ITempDirectory> CreateTempDirectory(const QString& directory);

}  // namespace TUtility
