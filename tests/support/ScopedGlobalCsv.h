#pragma once

#include <QString>

// Puts a document read from CSV text into the program's holder, with the title flag, for its
// lifetime; the holder then holds no document again and the flag is off.
class TScopedGlobalCsv {
public:
    TScopedGlobalCsv(const QString& csvText, bool firstLineIsTitle);
    ~TScopedGlobalCsv();
    TScopedGlobalCsv(const TScopedGlobalCsv&) = delete;
    TScopedGlobalCsv& operator=(const TScopedGlobalCsv&) = delete;
};
