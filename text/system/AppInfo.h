#pragma once

#include <QString>

// The running program's version entries, looked up by key in the table generated at build time.
class TAppInfo {
public:
    enum class TVerResourceKey {
        vrComments,
        vrCompanyName,
        vrFileDescription,
        vrFileVersion,
        vrInternalName,
        vrLegalCopyright,
        vrLegalTrademarks,
        vrOriginalFilename,
        vrPrivateBuild,
        vrProductName,
        vrProductVersion,
        vrSpecialBuild,
    };

    // The entry's text; empty for an entry the program does not carry.
    static QString GetVersionInfo(TVerResourceKey keyWord);
    // The key text of an entry, e.g. "FileVersion".
    static QString KeyText(TVerResourceKey keyWord);
};
