#pragma once

#include <sys/types.h>

#include <vector>

// For its lifetime the tool reads and writes files as the user on whose behalf it runs (effective
// user, group and supplementary groups) when it is root acting for another user: what it writes
// in that user's folders belongs to them, and a link there leads nowhere they could not go
// themselves. Otherwise it changes nothing. Raises LinkException when the identity cannot be
// taken, so no user's file is touched with root's rights.
class TUserIdentityScope {
public:
    TUserIdentityScope();
    ~TUserIdentityScope();
    TUserIdentityScope(const TUserIdentityScope&) = delete;
    TUserIdentityScope& operator=(const TUserIdentityScope&) = delete;

private:
    void Restore();

    bool FActive = false;
    gid_t FGid = 0;
    std::vector<gid_t> FGroups;
};
