/*
 * Installs a parsed CSV document in the program-wide holder and removes it at the end of the
 * scope. The destructor resets the holder instead of restoring what was there before, so two of
 * these objects must not overlap.
 */
#include "support/ScopedGlobalCsv.h"

#include <memory>

#include "text/csv/GlobalCsv.h"

TScopedGlobalCsv::TScopedGlobalCsv(const QString& csvText, bool firstLineIsTitle) {
    auto csv = std::make_unique<TCsv>();
    csv->LoadFromString(csvText, 0);
    TGlobalCsv::GetInstance().SetCsv(std::move(csv));
    TGlobalCsv::GetInstance().SetCsvFirstLineIsTitle(firstLineIsTitle);
}

TScopedGlobalCsv::~TScopedGlobalCsv() {
    TGlobalCsv::GetInstance().SetCsv(nullptr);
    TGlobalCsv::GetInstance().SetCsvFirstLineIsTitle(false);
}
