#pragma once

#include <QString>
#include <memory>

// A temporary file that is deleted when the last reference to it goes.
class ITempFile {
public:
    virtual ~ITempFile() = default;
    virtual QString GetFileName() const = 0;
};

namespace Utility::Common {
// Creates a new empty file with a unique name "tmp..." + ext in the user's temporary folder, created
// exclusively with mode 0600 (the extension is part of the exclusive create, so no other file is
// ever replaced). Raises EFCreateError when it cannot be created or ext holds a folder separator.
std::shared_ptr<ITempFile> CreateTempFile(const QString& ext);
// Copies src to dest (replacing dest) and returns the reference that deletes dest. Raises
// EInOutError when the copy fails; a missing source, or src and dest being one file, leave dest as
// it was.
std::shared_ptr<ITempFile> CreateTempFile(const QString& src, const QString& dest);
}  // namespace Utility::Common
