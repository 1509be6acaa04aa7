#include "assoc/UserIdentityScope.h"

#include <grp.h>
#include <unistd.h>

#include <QFile>

#include "assoc/AssociationUser.h"
#include "assoc/LinkExtentionWinXp.h"

namespace {

const QString IdentityFailed = QStringLiteral("レジストリを変更できませんでした。");

std::vector<gid_t> GroupsOf(const TAssociationUser::TAccount& user) {
    int count = 32;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const QByteArray name = QFile::encodeName(user.Name);
    while (getgrouplist(name.constData(), user.Gid, groups.data(), &count) < 0)
        groups.resize(size_t(count));
    groups.resize(size_t(count));
    return groups;
}

}  // namespace

TUserIdentityScope::TUserIdentityScope() {
    if (!TAssociationUser::IsDelegated() || geteuid() != 0)
        return;
    // Without an account no user's folder is known, so none is touched.
    const std::optional<TAssociationUser::TAccount> user = TAssociationUser::Delegating();
    if (!user || user->Uid == 0)
        return;
    const std::vector<gid_t> groups = GroupsOf(*user);
    FGid = getegid();
    FGroups.resize(size_t(getgroups(0, nullptr)));
    FGroups.resize(size_t(getgroups(int(FGroups.size()), FGroups.data())));
    // Groups first: once the effective user is no longer root, they cannot be changed.
    FActive = true;
    if (setgroups(groups.size(), groups.data()) != 0 || setegid(user->Gid) != 0 || seteuid(user->Uid) != 0) {
        Restore();
        throw LinkException(IdentityFailed);
    }
}

TUserIdentityScope::~TUserIdentityScope() {
    Restore();
}

void TUserIdentityScope::Restore() {
    if (!FActive)
        return;
    FActive = false;
    // Back to root before the groups, which only root may set; the real user stayed root. Should
    // that fail, the tool goes on as the user, which can only refuse what would need root.
    if (seteuid(0) == 0 && setegid(FGid) == 0)
        setgroups(FGroups.size(), FGroups.data());
}
