#pragma once

#include <sys/types.h>

#include <QString>
#include <functional>
#include <optional>

// The user on whose behalf the tool runs. Started for all users through pkexec, the tool is root
// with root's HOME and XDG variables; pkexec names the user who asked for it in PKEXEC_UID, and
// that user's own association files are the ones to read and clean. Without PKEXEC_UID the tool
// acts as its own user.
class TAssociationUser {
public:
    struct TAccount {
        uid_t Uid = 0;
        gid_t Gid = 0;
        QString Name;
        QString Home;
    };
    using TLookup = std::function<std::optional<TAccount>(uid_t)>;

    // Whether PKEXEC_UID is set.
    static bool IsDelegated();
    // The account PKEXEC_UID names; none without PKEXEC_UID, and none when it is not a user id or
    // names no account.
    static std::optional<TAccount> Delegating();

    // Puts another account source in place of the passwd database for its lifetime (tests).
    class TLookupScope {
    public:
        explicit TLookupScope(TLookup lookup);
        ~TLookupScope();
        TLookupScope(const TLookupScope&) = delete;
        TLookupScope& operator=(const TLookupScope&) = delete;

    private:
        TLookup FPrevious;
    };
};
