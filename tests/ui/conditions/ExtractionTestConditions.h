#pragma once

#include <QList>
#include <QStringList>

#include "mail/project/CsvExtractionConditionItem.h"

// A condition with its children, and a list of conditions, written as the tree they make.
inline ICsvExtractionConditionItemPtr Item(int col, const QString& word, int type,
                                           const QList<ICsvExtractionConditionItemPtr>& children = {}) {
    ICsvExtractionConditionItemPtr item = CsvExtractionConditionItem::Create(col, word, type);
    for (const ICsvExtractionConditionItemPtr& child : children)
        item->GetItems()->Add(child);
    return item;
}

inline ICsvExtractionConditionItemListPtr List(const QList<ICsvExtractionConditionItemPtr>& items) {
    ICsvExtractionConditionItemListPtr list =
        CsvExtractionConditionItem::CreateCsvExtractionConditionItemList();
    for (const ICsvExtractionConditionItemPtr& item : items)
        list->Add(item);
    return list;
}

// A list of conditions given in their string form.
inline ICsvExtractionConditionItemListPtr ListOfForms(const QStringList& forms) {
    ICsvExtractionConditionItemListPtr items =
        CsvExtractionConditionItem::CreateCsvExtractionConditionItemList();
    for (const QString& form : forms)
        items->Add(CsvExtractionConditionItem::FromString(form));
    return items;
}
