#pragma once

#include "assoc/LinkExtentionWinXp.h"

// The engine for desktops that keep a per-user choice of application: that choice for the
// extension's type is cleared before a change, so the new association is the one that opens files.
class TLinkExtentionWinVista : public TLinkExtentionWinXp {
public:
    void Link(const QString& ext, const QString& command, const QString& iconFile, int iconIndex,
              const QString& fileType, bool allUsers) override;
    void Unlink(const QString& ext, bool allUsers) override;

private:
    static void DeleteExplorerUserKeys(const QString& ext);
};
