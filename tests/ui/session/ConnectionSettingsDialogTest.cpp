/*
 * Checks that the connection dialog writes its boxes to set.ini in a given home folder and that a
 * new dialog on the same folder shows them again. The local kind drops server and login when
 * saved, and switching back to the network kind fills an empty login box with "sa". Each test uses
 * its own temporary folder, so a dialog can start without any set.ini.
 */
#include "ui/session/ConnectionSettingsDialog.h"
#include "session/ConnectionSettings.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace clgl::test {

TEST(ConnectionSettingsDialog, SavesWhatItShowsAndReadsItBack)
{
    // The temporary folder is empty, so the first dialog finds no set.ini and shows its defaults.
    QTemporaryDir home;
    {
        // The inner scope destroys this dialog before the second is built, so the second can only
        // show what reached the file.
        ConnectionSettingsDialog w(home.path());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("连接设置"));
        EXPECT_TRUE(w.networkOption()->isChecked()); // no set.ini: the network kind, empty boxes
        EXPECT_EQ(w.loginBox()->text(), QStringLiteral("sa"));
        w.serverBox()->setText(QStringLiteral("10.1.2.3:5433"));
        w.loginBox()->setText(QStringLiteral("keeper"));
        // The ';' and '=' check that characters with meaning in a connection string come back
        // unchanged after the write and the read.
        w.passwordBox()->setText(QStringLiteral("Pa;ss=1"));
        w.databaseBox()->setText(QStringLiteral("clgl"));
        w.csModeBox()->setChecked(true);
        // Saving goes through the button named "ok" here, not through save(), so the reread values
        // show that the button path writes the file.
        w.findChild<QPushButton*>(QStringLiteral("ok"))->click();
    }
    ConnectionSettingsDialog again(home.path());
    EXPECT_TRUE(again.networkOption()->isChecked());
    EXPECT_EQ(again.serverBox()->text(), QStringLiteral("10.1.2.3:5433"));
    EXPECT_EQ(again.loginBox()->text(), QStringLiteral("keeper"));
    EXPECT_EQ(again.passwordBox()->text(), QStringLiteral("Pa;ss=1"));
    EXPECT_EQ(again.databaseBox()->text(), QStringLiteral("clgl"));
    EXPECT_TRUE(again.csModeBox()->isChecked());
    // A password read back from the file is still masked.
    EXPECT_EQ(again.passwordBox()->echoMode(), QLineEdit::Password);
}

TEST(ConnectionSettingsDialog, LocalKindLosesAddressAndLogin)
{
    QTemporaryDir home;
    ConnectionSettings net;
    net.server = QStringLiteral("host");
    net.login = QStringLiteral("user");
    net.database = QStringLiteral("db");
    // Every later step depends on this file, so a failed write stops the test.
    ASSERT_TRUE(writeSetIni(home.path(), net));
    {
        ConnectionSettingsDialog w(home.path());
        w.localOption()->setChecked(true);
        EXPECT_FALSE(w.serverBox()->isEnabled());
        EXPECT_FALSE(w.loginBox()->isEnabled());
        w.databaseBox()->setText(QStringLiteral("clgl.db"));
        // save() is called directly, with the server and login boxes disabled but still holding
        // "host" and "user".
        w.save();
    }
    const ConnectionSettings s = readSetIni(home.path()).value();
    EXPECT_FALSE(s.network);
    // The local kind writes an empty server and login, whatever the disabled boxes still hold.
    EXPECT_TRUE(s.server.isEmpty());
    EXPECT_TRUE(s.login.isEmpty());
    EXPECT_EQ(s.database, QStringLiteral("clgl.db"));

    // back to the network kind with an empty login box: "sa" is put in and saved
    ConnectionSettingsDialog w(home.path());
    // The reopened dialog takes the local kind from the file just saved.
    EXPECT_TRUE(w.localOption()->isChecked());
    w.networkOption()->setChecked(true);
    // The login was saved empty, so choosing the network kind puts "sa" in the box before anything
    // is saved.
    EXPECT_EQ(w.loginBox()->text(), QStringLiteral("sa"));
    w.save();
    EXPECT_EQ(readSetIni(home.path())->login, QStringLiteral("sa"));
    EXPECT_TRUE(readSetIni(home.path())->network);
}

} // namespace clgl::test
