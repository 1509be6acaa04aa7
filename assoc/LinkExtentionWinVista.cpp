/*
 * Clears the user's own choices for the extension's type, then leaves the actual change to the
 * base engine.
 */
#include "assoc/LinkExtentionWinVista.h"

#include "assoc/MimeAppsList.h"
#include "shared/Tavolex.h"

void TLinkExtentionWinVista::Link(const QString& ext, const QString& command, const QString& iconFile,
                                  int iconIndex, const QString& fileType, bool allUsers) {
    // Checked first so that an illegal extension throws before the user's choices are touched.
    CheckExt(ext);
    // Must come before the base call: both may edit the same mimeapps.list, and clearing
    // afterwards would remove the new default.
    DeleteExplorerUserKeys(ext);
    TLinkExtentionWinXp::Link(ext, command, iconFile, iconIndex, fileType, allUsers);
}

void TLinkExtentionWinVista::Unlink(const QString& ext, bool allUsers) {
    // An illegal extension passes through here without effect; the base call then throws.
    DeleteExplorerUserKeys(ext);
    TLinkExtentionWinXp::Unlink(ext, allUsers);
}

void TLinkExtentionWinVista::DeleteExplorerUserKeys(const QString& ext) {
    if (!TTavolex::IsValidExt(ext))
        return;
    // The user's own choices for the type; failures are ignored, as nothing depends on them.
    TMimeAppsList choices(TAssociationFolders::ForTarget(false).ConfigHome +
                          QStringLiteral("/mimeapps.list"));
    choices.RemoveKey(TMimeAppsList::DefaultApplications, MimeType(ext));
    choices.RemoveKey(TMimeAppsList::AddedAssociations, MimeType(ext));
    choices.Save();
}
