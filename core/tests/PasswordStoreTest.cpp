/*
 * Covers two layers of password storage: PasswordFile, which keeps named passwords in one file on
 * disk, and the Globales functions, which answer from the environment's password store. The first
 * test writes, reopens and removes entries through the file. In the second, the lookup itself
 * moves a value out of the Registry, so its steps depend on their order.
 */
#include "core/settings/PasswordStore.h"

#include "core/base/Registry.h"
#include "core/settings/PasswordFile.h"
#include "testsupport/MemoryPasswordStore.h"
#include "testsupport/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>

namespace {

class PasswordStoreTest : public RuvolTest {};

// Without a keyring the passwords live in a file only its owner can read.
TEST_F(PasswordStoreTest, FileIsOwnerOnlyAndKeepsEveryPassword) {
    const QString path = env.file(QStringLiteral("Ruvol7100-Passwoerter.dat"));
    PasswordFile store(path);
    EXPECT_FALSE(store.read(QStringLiteral("FTPPasswort")).has_value());
    // The value holds an umlaut, a tab and a line break, so a file format that splits on either or
    // loses non-ASCII text fails when it is read back.
    ASSERT_TRUE(store.write(QStringLiteral("FTPPasswort"), QStringLiteral("ä\tb\nc")));
    ASSERT_TRUE(store.write(QStringLiteral("SMTPServerPassword"), QStringLiteral("zwei")));
    // Masking out the owner's read and write bits must leave nothing; a file with mode 0644 would
    // leave the group and other read bits.
    EXPECT_EQ(QFileInfo(path).permissions() &
                  ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
              QFile::Permissions());
    // A second object on the same path has to get the value from disk, and the lower-case name
    // shows that lookups ignore case.
    EXPECT_EQ(PasswordFile(path).read(QStringLiteral("ftppasswort")), QStringLiteral("ä\tb\nc"));
    ASSERT_TRUE(store.remove(QStringLiteral("FTPPasswort")));
    EXPECT_FALSE(store.read(QStringLiteral("FTPPasswort")).has_value());
    EXPECT_EQ(store.read(QStringLiteral("SMTPServerPassword")), QStringLiteral("zwei"));
}

// A password an older version kept in the settings moves into the store.
TEST_F(PasswordStoreTest, ClearTextPasswordLeavesTheSettings) {
    const QString section = QStringLiteral("Options\\TextBox_Values");
    Registry::setValue(section, QStringLiteral("mySQLPasswort"), QStringLiteral("alt"));
    EXPECT_EQ(Globales::StoredPassword(QStringLiteral("mySQLPasswort")), QStringLiteral("alt"));
    EXPECT_FALSE(Registry::contains(section, QStringLiteral("mySQLPasswort")));
    EXPECT_EQ(env.passwords().read(QStringLiteral("mySQLPasswort")), QStringLiteral("alt"));
    // The Registry entry is gone by now, so this answer comes from the store.
    EXPECT_EQ(Globales::StoredPassword(QStringLiteral("mySQLPasswort")), QStringLiteral("alt"));

    // Storing a null string removes the entry: the read below finds no value, not an empty one.
    EXPECT_TRUE(Globales::StorePassword(QStringLiteral("mySQLPasswort"), QString()));
    EXPECT_FALSE(env.passwords().read(QStringLiteral("mySQLPasswort")).has_value());
    EXPECT_TRUE(Globales::IsPasswordKey(QStringLiteral("ftppasswort")));
    EXPECT_FALSE(Globales::IsPasswordKey(QStringLiteral("FTPUser")));
}

} // namespace
