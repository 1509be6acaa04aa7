#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The attributes of one tag, each "name=value" after quote removal and URL decoding.
class TTagAttributes {
public:
    void Add(const QString& attribute) { FItems += attribute; }
    const QStringList& Items() const { return FItems; }
    // The first attribute of the name (without regard to case); attributes without "=" have no name.
    bool Has(QStringView name) const { return Find(name) >= 0; }
    // Its value, empty when missing.
    QString Value(QStringView name) const;

private:
    qsizetype Find(QStringView name) const;

    QStringList FItems;
};

// Scans a text for tags "<#name attributes>". The text is first brought into line form (every line
// followed by CR LF); outside tags it is copied unchanged, and every tag is replaced by what the handler
// returns for its name and attributes. A scanned text can be expanded any number of times.
class TTagScanner {
public:
    using THandler = std::function<QString(const QString& tagName, const TTagAttributes& attributes)>;

    // A run of text copied as it stands, or a tag.
    struct TSegment {
        bool IsTag = false;
        QString Text;  // the literal text, or the tag name
        TTagAttributes Attributes;
        // A malformed "%" sequence stopped the scan at this tag: raised as EConvertError when reached.
        std::optional<QString> Error;
    };

    explicit TTagScanner(const QString& text);

    const std::vector<TSegment>& Segments() const { return FSegments; }
    // Whether the line form's final CR LF reached the output as text (it does not when the text ends in
    // "<" or in a tag without its closing ">").
    bool EndsWithCopiedLineBreak() const { return FEndsWithCopiedLineBreak; }
    // The output: the literal runs and the handler's replacement of every tag.
    QString Expand(const THandler& handler) const;

    static QString Scan(const QString& text, const THandler& handler);
    // Splits a tag's attribute text and decodes each attribute; raises EConvertError on a malformed "%"
    // sequence.
    static TTagAttributes SplitAttributes(const QString& attributeText);

private:
    qsizetype ReadTag(const QString& text, qsizetype from);

    std::vector<TSegment> FSegments;
    bool FEndsWithCopiedLineBreak = false;
};
