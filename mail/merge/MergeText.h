#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <vector>

#include "text/csv/Csv.h"

class TTagAttributes;

// A template text scanned once: its literal runs, and its "p" tags with their attributes read, to be
// expanded with the cells of one row after another. Never changed once made, so one text may serve
// many mails and be read from any thread.
class TMergeText {
public:
    explicit TMergeText(const QString& text);
    ~TMergeText();
    TMergeText(const TMergeText&) = delete;
    TMergeText& operator=(const TMergeText&) = delete;

    // The text with its tags expanded for the cells, without the scan's final line break. Raises
    // EConvertError for a malformed tag attribute or a column number too large, at the first such
    // tag, as the scan would.
    QString Expand(const TStringDynArray& cells) const;
    // What each tag gives for the cells, appended in the order of the text; raises as Expand.
    void ExpandTags(const TStringDynArray& cells, QStringList& values) const;
    int TagCount() const { return FTagCount; }
    // The expanded text from the tags' values, value(i) giving tag i's. Only for a text whose tags
    // expanded: a text that raises has no values.
    template <typename F>
    QString Join(F value) const;

    // Backslash-n to LF, then backslash-t to TAB, then a doubled backslash to one.
    static QString ConvertMeta(const QString& s);

private:
    class TTag;
    struct TItem {
        QString Literal;
        std::shared_ptr<const TTag> Tag;
        std::exception_ptr Error;
    };

    // A tag whose options cannot be read is raised when expansion reaches it, like the scan would.
    void AddTag(const TTagAttributes& attributes);

    std::vector<TItem> FItems;
    qsizetype FLiteralSize = 0;
    int FTagCount = 0;
};

template <typename F>
QString TMergeText::Join(F value) const {
    // A text of one literal run is that literal, shared rather than copied.
    if (FItems.size() == 1 && !FItems.front().Tag)
        return FItems.front().Literal;
    QString result;
    result.reserve(FLiteralSize + 16 * FTagCount);
    int tag = 0;
    for (const TItem& item : FItems) {
        if (item.Tag)
            result += value(tag++);
        else
            result += item.Literal;
    }
    return result;
}
