/*
 * Passes each call on to a newly created engine that is destroyed when the call ends, so no state
 * is kept between calls and an exception from the engine reaches the caller.
 */
#include "assoc/LinkExtention.h"

#include "assoc/LinkExtentionWinVista.h"

// The one place that chooses the engine; callers see only TLinkExtentionBase, so another engine
// can be returned here without changing them.
std::unique_ptr<TLinkExtentionBase> TLinkExtention::CreateLinkExtention() {
    // Every desktop here keeps per-user choices of applications.
    return std::make_unique<TLinkExtentionWinVista>();
}

void TLinkExtention::Link(const QString& ext, const QString& command, const QString& iconFile, int iconIndex,
                          const QString& fileType, bool allUsers) {
    CreateLinkExtention()->Link(ext, command, iconFile, iconIndex, fileType, allUsers);
}

void TLinkExtention::Unlink(const QString& ext, bool allUsers) {
    CreateLinkExtention()->Unlink(ext, allUsers);
}

QString TLinkExtention::GetCommand(const QString& ext) {
    return CreateLinkExtention()->GetCommand(ext);
}

QString TLinkExtention::GetFileTypeName(const QString& ext) {
    return CreateLinkExtention()->GetFileTypeName(ext);
}

TIconInfo TLinkExtention::GetIconInfo(const QString& ext) {
    return CreateLinkExtention()->GetIconInfo(ext);
}
