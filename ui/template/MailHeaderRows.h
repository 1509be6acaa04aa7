#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// The extra headers of the header dialog as rows of a name and its data, and the rule by which
// the dialog adds or replaces a row.
class TMailHeaderRows {
public:
    struct TRow {
        QString FName;
        QString FData;
    };
    enum class TAddResult {
        Ignored,      // an empty name or empty data
        RefusedName,  // a name the sender could not write
        RefusedData,  // data with a line break, which would end the header early
        Replaced,
        Appended,
    };

    // Whether a header of that name can be sent and stored: printable ASCII without blank, colon
    // and "=" (which ends the name in the template's "name=value" lines).
    static bool IsSendableName(const QString& name);
    static bool HasLineBreak(const QString& text);

    // The row whose name, in upper case, equals the name's key (the name without blanks and
    // control characters at its ends, in upper case) gets the name as typed and the data;
    // without one a row is appended.
    TAddResult AddHeader(const QString& name, const QString& data);
    // The template's lines, each "name=value", in order. Lines with an empty name or value are
    // left out; lines whose names could not be sent are kept, so that they can be seen and
    // deleted.
    void SetHeaders(const QStringList& lines);
    // The rows as the template's lines: a later row of the same name (letter case ignored)
    // replaces the earlier's value.
    QStringList GetHeaders() const;
    void Delete(int index);

    const std::vector<TRow>& GetRows() const { return FRows; }

private:
    TAddResult Put(const QString& name, const QString& data);

    std::vector<TRow> FRows;
};
