/*
 * Keeps one document for the whole process, a default-constructed one at first. LoadCsv installs
 * the new document before reading the file, so the previous one is gone even when loading fails.
 */
#include "text/csv/GlobalCsv.h"

TGlobalCsv::TGlobalCsv() : FCsv(std::make_unique<TCsv>()) {}

TGlobalCsv& TGlobalCsv::GetInstance() {
    static TGlobalCsv instance;
    return instance;
}

void TGlobalCsv::SetCsv(std::unique_ptr<TCsv> csv) {
    if (csv.get() == FCsv.get()) {
        (void)csv.release();  // the same document again: it stays, owned once
        return;
    }
    FCsv = std::move(csv);
}

bool TGlobalCsv::LoadCsv(const QString& fileName, QString& errorMessage) {
    SetCsv(std::make_unique<TCsv>());
    if (FCsv->LoadFromFile(fileName)) {
        errorMessage.clear();
        return true;
    }
    // Taken before the next line destroys the document.
    errorMessage = FCsv->GetErrorMessage();
    SetCsv(nullptr);
    return false;
}
