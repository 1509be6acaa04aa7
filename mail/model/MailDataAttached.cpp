/*
 * Keeps each attachment of a mail as a shared object with three texts, and finds a content type
 * from a file name's extension. The shorter CreateMailDataAttached forms fill in empty texts and
 * call the longest, which builds the object; nothing here opens the file. The array functions pass
 * their work to SharedArray. The type lookup stands apart: an object keeps the type it was given,
 * even an empty one, so a caller that wants the looked-up type must store it.
 */
#include "mail/model/MailDataAttached.h"

#include <QHash>

#include "mail/model/SharedArray.h"

namespace {

// Hidden in the unnamed namespace, so other code holds it only through the interface. A setter
// changes the object in place, and each holder of the same pointer sees the new text.
class TMailDataAttached final : public IMailDataAttached {
public:
    TMailDataAttached(QString path, QString name, QString contentType)
        : FPath(std::move(path)), FName(std::move(name)), FContentType(std::move(contentType)) {}

    QString GetPath() const override { return FPath; }
    void SetPath(const QString& path) override { FPath = path; }
    QString GetName() const override { return FName; }
    void SetName(const QString& name) override { FName = name; }
    QString GetContentType() const override { return FContentType; }
    void SetContentType(const QString& contentType) override { FContentType = contentType; }
    IMailDataAttachedPtr Clone() const override {
        return std::make_shared<TMailDataAttached>(FPath, FName, FContentType);
    }
    bool Equal(const IMailDataAttached& other) const override {
        // Case counts here: "A.txt" and "a.txt" differ even where the file system treats them as
        // one file.
        return FPath == other.GetPath() && FName == other.GetName() && FContentType == other.GetContentType();
    }
    bool NotEqual(const IMailDataAttached& other) const override { return !Equal(other); }

private:
    QString FPath;
    QString FName;
    QString FContentType;
};

const QHash<QString, QString>& ContentTypes() {
    // Built once, on the first call, and only read afterwards, so the returned reference stays
    // valid.
    static const QHash<QString, QString> table = [] {
        const struct {
            const char* extensions;
            const char* type;
        } rows[] = {
            {".txt", "text/plain"},
            {".csv", "text/csv"},
            {".xml", "text/xml"},
            {".htm .html", "text/html"},
            {".gif", "image/gif"},
            {".jpg .jpeg", "image/jpeg"},
            {".png", "image/png"},
            {".tif .tiff", "image/tiff"},
            {".bmp", "image/x-bmp"},
            {".ps .eps .epsf .ai", "application/postscript"},
            {".zip", "application/zip"},
            {".lzh", "application/x-lzh"},
            {".tar .gzip", "application/x-tar"},
            {".cpt", "application/mac-compactpro"},
            {".doc", "application/msword"},
            {".xls", "application/vnd.ms-excel"},
            {".ppt", "application/vnd.ms-powerpoint"},
            {".rtf", "application/rtf"},
            {".pdf", "application/pdf"},
            {".css", "application/css"},
            {".au", "audio/basic"},
            {".rpm", "audio/x-pn-realaudio-plugin"},
            {".swa", "application/x-director"},
            {".mp3", "audio/mpeg"},
            {".mp4", "audio/mp4"},
            {".wav", "audio/x-wav"},
            {".midi", "audio/midi"},
            {".avi", "video/x-msvideo"},
            {".mpeg .mpg", "video/mpeg"},
            {".wmv", "video/x-ms-wmv"},
            {".flash", "application/x-shockwave-flash"},
            {".mmf .smaf", "application/x-smaf"},
            {".hdml", "text/x-hdml"},
            {".3gpp2 .3g2 .amc", "video/3gpp2"},
            {".kjx", "application/x-kjx"},
            {".3gpp .3gp .amr .asf", "video/3gpp"},
            {".jam", "application/x-jam"},
            {".jar", "application/java-archive"},
            {".jad", "text/vnd.sun.j2me.app-descriptor"},
        };
        QHash<QString, QString> byExtension;
        // Extensions in a row are parted by one blank and each becomes its own key: ".htm .html"
        // gives two entries. Keys must be lower case with their dot, because the lookup lowers the
        // extension first.
        for (const auto& row : rows)
            for (const QString& extension : QString::fromLatin1(row.extensions).split(u' '))
                byExtension.insert(extension, QString::fromLatin1(row.type));
        return byExtension;
    }();
    return table;
}

// The extension with its dot, as the last "." after the last folder separator starts it.
QString FileExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const qsizetype separator = qMax(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    // With neither dot nor separator both are -1 and the result is empty. In "v1.2/readme" the dot
    // is at 2 and the separator at 4, so the folder's dot does not count; "a.tar.gz" gives ".gz".
    return dot > separator ? fileName.mid(dot) : QString();
}

}  // namespace

IMailDataAttachedPtr EMail::CreateMailDataAttached(const QString& path) {
    return CreateMailDataAttached(path, QString(), QString());
}

IMailDataAttachedPtr EMail::CreateMailDataAttached(const QString& path, const QString& name) {
    return CreateMailDataAttached(path, name, QString());
}

IMailDataAttachedPtr EMail::CreateMailDataAttached(const QString& path, const QString& name,
                                                   const QString& contentType) {
    return std::make_shared<TMailDataAttached>(path, name, contentType);
}

bool EMail::Equal(const TMailDataAttachedDynArray& left, const TMailDataAttachedDynArray& right) {
    return SharedArray::Equal(left, right);
}

TMailDataAttachedDynArray MailDataAttachedDynArray::Clone(const TMailDataAttachedDynArray& attached) {
    return SharedArray::Clone(attached);
}

QString MailDataAttached::GetFileContentType(const QString& fileName) {
    // A name without an extension looks up an empty text, which is no key, and gets the default.
    // "Photo.JPG" is looked up as ".jpg".
    return ContentTypes().value(FileExtension(fileName).toLower(),
                                QStringLiteral("application/octet-stream"));
}

int TMailDataAttachedDynArrayComparer::Compare(const TMailDataAttachedDynArray& left,
                                               const TMailDataAttachedDynArray& right) {
    return SharedArray::Compare(left, right, [](const IMailDataAttached& l, const IMailDataAttached& r) {
        // The first result that is not zero decides: names matter only when the paths are equal,
        // types only when both are.
        for (int result : {l.GetPath().compare(r.GetPath()), l.GetName().compare(r.GetName()),
                           l.GetContentType().compare(r.GetContentType())})
            if (result != 0)
                return result;
        return 0;
    });
}
