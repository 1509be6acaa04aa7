#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

#include "text/csv/Csv.h"

// A view of a CSV file whose row 0 holds the column titles: cells can be read by title.
class TCSVParser {
public:
    // Titles of row 0 to column indexes; of a title that occurs twice the first column counts.
    class THeader {
    public:
        THeader() = default;
        explicit THeader(const TStringDynArray& titles);
        bool Contains(const QStringList& names) const;
        // Raises EArgumentException for a name that is no title.
        int GetCol(const QString& name) const;

    private:
        QHash<QString, int> FCols;
    };

    class TRow {
    public:
        TRow(std::shared_ptr<const THeader> header, TStringDynArray cells);
        // Empty outside the row.
        QString GetCell(int col) const;
        QString GetCell(const QString& colName) const;

    private:
        std::shared_ptr<const THeader> FHeader;
        TStringDynArray FCells;
    };

    class ICSVData;

    // Walks the data rows; starts before the first.
    class TRowEnumerator {
    public:
        explicit TRowEnumerator(std::shared_ptr<const ICSVData> data);
        bool MoveNext();
        TRow GetCurrent() const;

    private:
        std::shared_ptr<const ICSVData> FData;
        int FIndex = -1;
    };

    class ICSVData {
    public:
        virtual ~ICSVData() = default;
        virtual bool GetIsOk() const = 0;
        virtual QString GetErrorMessage() const = 0;
        // The data rows: every row after the title row.
        virtual int GetRowCount() const = 0;
        virtual TRow GetRow(int index) const = 0;
        virtual TRowEnumerator GetEnumerator() const = 0;
        virtual bool IsHeaderContains(const QStringList& names) const = 0;
    };

    class TCSVData : public ICSVData, public std::enable_shared_from_this<TCSVData> {
    public:
        TCSVData(TCsv csv, QString errorMessage);
        bool GetIsOk() const override { return FErrorMessage.isEmpty(); }
        QString GetErrorMessage() const override { return FErrorMessage; }
        int GetRowCount() const override;
        TRow GetRow(int index) const override;
        TRowEnumerator GetEnumerator() const override;
        bool IsHeaderContains(const QStringList& names) const override;

    private:
        TCsv FCsv;
        QString FErrorMessage;
        std::shared_ptr<const THeader> FHeader;
    };

    // Raises EArgumentException for a negative headerRow; a failed load gives empty data that carries
    // the error text.
    static std::shared_ptr<const ICSVData> LoadFromFile(const QString& fileName, int headerRow = 0);
};
