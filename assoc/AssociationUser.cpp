#include "assoc/AssociationUser.h"

#include <pwd.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <vector>

namespace {

std::optional<TAssociationUser::TAccount> PasswdEntry(uid_t uid) {
    const long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? size_t(hint) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    while (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/')
        return std::nullopt;
    return TAssociationUser::TAccount{found->pw_uid, found->pw_gid, QFile::decodeName(found->pw_name),
                                      QFile::decodeName(found->pw_dir)};
}

TAssociationUser::TLookup& Lookup() {
    static TAssociationUser::TLookup lookup = PasswdEntry;
    return lookup;
}

}  // namespace

bool TAssociationUser::IsDelegated() {
    return qEnvironmentVariableIsSet("PKEXEC_UID");
}

std::optional<TAssociationUser::TAccount> TAssociationUser::Delegating() {
    const QByteArray text = qgetenv("PKEXEC_UID");
    // Digits only: toUInt alone would also take blanks and a sign.
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    bool isNumber = false;
    const uint uid = text.toUInt(&isNumber);
    return isNumber ? Lookup()(uid_t(uid)) : std::nullopt;
}

TAssociationUser::TLookupScope::TLookupScope(TLookup lookup) : FPrevious(std::move(Lookup())) {
    Lookup() = std::move(lookup);
}

TAssociationUser::TLookupScope::~TLookupScope() {
    Lookup() = std::move(FPrevious);
}
