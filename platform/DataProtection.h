#pragma once

#include <QByteArray>
#include <QString>

// Per-user protection of stored secrets: AES-256-GCM under a random key that only the current user
// can read ($XDG_DATA_HOME/Brelvane/Pelmora/, folder 0700, key file 0600). A blob protected by one
// user cannot be read back by another, nor after the key is lost.
class TDataProtection {
public:
    // The folder of the key file.
    static QString KeyFolder();
    static QString KeyFileName();

    // Encrypts for the current user, creating the key on first use. On failure returns false and
    // says why in error.
    static bool Protect(const QByteArray& plain, QByteArray& blob, QString& error);
    // Decrypts a blob of Protect; false when it is not one, was changed, or the key is not there.
    static bool Unprotect(const QByteArray& blob, QByteArray& plain);
};
