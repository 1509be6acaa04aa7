#pragma once

#include <QString>
#include <memory>
#include <vector>

// A file to attach: its path, the name under which it is sent (empty: the sender decides) and a content
// type. Objects are shared through IMailDataAttachedPtr and made only by EMail::CreateMailDataAttached.
class IMailDataAttached;
using IMailDataAttachedPtr = std::shared_ptr<IMailDataAttached>;
using TMailDataAttachedDynArray = std::vector<IMailDataAttachedPtr>;

class IMailDataAttached {
public:
    virtual ~IMailDataAttached() = default;

    virtual QString GetPath() const = 0;
    virtual void SetPath(const QString& path) = 0;
    virtual QString GetName() const = 0;
    virtual void SetName(const QString& name) = 0;
    virtual QString GetContentType() const = 0;
    virtual void SetContentType(const QString& contentType) = 0;
    virtual IMailDataAttachedPtr Clone() const = 0;
    // Path, then name, then content type, compared exactly.
    virtual bool Equal(const IMailDataAttached& other) const = 0;
    virtual bool NotEqual(const IMailDataAttached& other) const = 0;
};

namespace EMail {
IMailDataAttachedPtr CreateMailDataAttached(const QString& path);
IMailDataAttachedPtr CreateMailDataAttached(const QString& path, const QString& name);
IMailDataAttachedPtr CreateMailDataAttached(const QString& path, const QString& name,
                                            const QString& contentType);
bool Equal(const TMailDataAttachedDynArray& left, const TMailDataAttachedDynArray& right);
}  // namespace EMail

namespace MailDataAttachedDynArray {
TMailDataAttachedDynArray Clone(const TMailDataAttachedDynArray& attached);
}  // namespace MailDataAttachedDynArray

namespace MailDataAttached {
// The content type for the file name's extension (any case); "application/octet-stream" for the rest.
QString GetFileContentType(const QString& fileName);
}  // namespace MailDataAttached

class TMailDataAttachedDynArrayComparer {
public:
    // The shorter array first; then, index by index, path, name and content type (ordinal).
    static int Compare(const TMailDataAttachedDynArray& left, const TMailDataAttachedDynArray& right);
};
