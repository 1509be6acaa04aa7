#pragma once

#include <QString>
#include <memory>

#include "text/csv/Csv.h"

// The program's one loaded CSV document and whether its first line holds column titles. It may hold
// no document (after a failed load or for a new project): readers take that as no CSV loaded. It
// lives as long as the program; start-up hands it to the main window by reference.
class TGlobalCsv {
public:
    static TGlobalCsv& GetInstance();

    // The current document, or nullptr when none is held.
    TCsv* GetCsv() const { return FCsv.get(); }
    // Takes ownership and destroys the previous document; nullptr installs none.
    void SetCsv(std::unique_ptr<TCsv> csv);
    // Installs a new document loaded from the file; after a failed load none is held and
    // errorMessage says why.
    bool LoadCsv(const QString& fileName, QString& errorMessage);

    void SetCsvFirstLineIsTitle(bool value) { FFirstLineIsTitle = value; }
    bool IsCsvFirstLineIsTitle() const { return FFirstLineIsTitle; }

private:
    TGlobalCsv();

    std::unique_ptr<TCsv> FCsv;
    bool FFirstLineIsTitle = false;
};
