/*
 * Checks that protected data can be read back only unchanged and with the key that made it, and
 * that this key lives in a private file. The fixture gives each test its own temporary home, so
 * each one starts without a key and the first Protect call creates it.
 */
#include "platform/DataProtection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>

#include "support/QtPrinters.h"
#include "support/ScopedXdgHome.h"

namespace {

// The mask keeps the set-id and sticky bits too, so a comparison with 0700 also fails if one of
// those is set.
int Mode(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return static_cast<int>(info.st_mode & 07777);
}

class DataProtectionTest : public testing::Test {
protected:
    ScopedXdgHome home;
};

TEST_F(DataProtectionTest, RoundTripWithAPrivateKey) {
    for (const QByteArray& plain :
         {QByteArray(), QByteArray("p@ss word"), QByteArray("\xE3\x83\x91\xE3\x82\xB9")}) {
        QByteArray blob, back;
        QString error;
        ASSERT_TRUE(TDataProtection::Protect(plain, blob, error)) << error.toStdString();
        // An empty array is contained in every array, so the empty case is left out of this check.
        EXPECT_FALSE(blob.contains(plain) && !plain.isEmpty());
        ASSERT_TRUE(TDataProtection::Unprotect(blob, back));
        EXPECT_EQ(back, plain);
    }
    EXPECT_EQ(TDataProtection::KeyFolder(), home.DataHome() + "/Brelvane/Pelmora");
    EXPECT_EQ(Mode(home.DataHome() + "/Brelvane"), 0700);
    EXPECT_EQ(Mode(TDataProtection::KeyFolder()), 0700);
    EXPECT_EQ(Mode(TDataProtection::KeyFileName()), 0600);
    EXPECT_EQ(QFile(TDataProtection::KeyFileName()).size(), 32);
}

TEST_F(DataProtectionTest, EachBlobHasItsOwnNonce) {
    QByteArray first, second;
    QString error;
    ASSERT_TRUE(TDataProtection::Protect("secret", first, error));
    ASSERT_TRUE(TDataProtection::Protect("secret", second, error));
    EXPECT_NE(first, second);
}

TEST_F(DataProtectionTest, ChangedOrForeignBlobsDoNotDecrypt) {
    QByteArray blob, plain;
    QString error;
    ASSERT_TRUE(TDataProtection::Protect("secret", blob, error));
    // Flips the lowest bit of one byte at a time, so that no position in the blob can change
    // unnoticed.
    for (qsizetype i = 0; i < blob.size(); ++i) {
        QByteArray changed = blob;
        changed[i] = static_cast<char>(changed[i] ^ 0x01);
        EXPECT_FALSE(TDataProtection::Unprotect(changed, plain)) << i;
    }
    EXPECT_FALSE(TDataProtection::Unprotect(blob.left(blob.size() - 1), plain));
    EXPECT_FALSE(TDataProtection::Unprotect(QByteArray(), plain));

    // From here the key path lies in a second, empty home, while the blob still belongs to the
    // first one.
    const ScopedXdgHome otherUser;
    EXPECT_FALSE(TDataProtection::Unprotect(blob, plain));
    EXPECT_FALSE(QFile::exists(TDataProtection::KeyFileName()));  // reading never makes a key
}

TEST_F(DataProtectionTest, DamagedKeyIsNeverReplaced) {
    QByteArray blob;
    QString error;
    ASSERT_TRUE(TDataProtection::Protect("secret", blob, error));
    QFile key(TDataProtection::KeyFileName());
    ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Five bytes instead of 32. A fresh key in its place would make every earlier blob unreadable,
    // so Protect must fail and leave the file alone.
    key.write("short");
    key.close();
    QByteArray again;
    EXPECT_FALSE(TDataProtection::Protect("secret", again, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(QFile(TDataProtection::KeyFileName()).size(), 5);
}

}  // namespace
