/*
 * Checks that the connection dialog stores its server, login, password, database and mode in
 * set.ini under a home folder, and that a fresh dialog reads them back. It also checks that the
 * local kind saves no server or login, and that the network kind refills an empty login with "sa".
 * Temporary folders keep each test apart from any real settings.
 */
#include "ui/shell/ConnectionSettingsDialog.h"
#include "session/ConnectionSettings.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace clgl::test {

TEST(ConnectionSettingsDialog, SavesWhatItShowsAndReadsItBack)
{
    QTemporaryDir home;
    {
        // The dialog lives only inside this block, so the values checked below must have come from
        // the file.
        ConnectionSettingsDialog w(home.path());
        EXPECT_EQ(w.windowTitle(), u"连接设置"_s);
        EXPECT_TRUE(w.networkOption()->isChecked()); // no set.ini: the network kind, empty boxes
        EXPECT_EQ(w.loginBox()->text(), u"sa"_s);
        w.serverBox()->setText(u"10.1.2.3:5433"_s);
        w.loginBox()->setText(u"keeper"_s);
        // A password holding ';' and '=' must survive the file unchanged.
        w.passwordBox()->setText(u"Pa;ss=1"_s);
        w.databaseBox()->setText(u"clgl"_s);
        w.csModeBox()->setChecked(true);
        // Clicking "ok" must save; save() is never called in this test.
        w.findChild<QPushButton*>(u"ok"_s)->click();
    }
    ConnectionSettingsDialog again(home.path());
    EXPECT_TRUE(again.networkOption()->isChecked());
    EXPECT_EQ(again.serverBox()->text(), u"10.1.2.3:5433"_s);
    EXPECT_EQ(again.loginBox()->text(), u"keeper"_s);
    EXPECT_EQ(again.passwordBox()->text(), u"Pa;ss=1"_s);
    EXPECT_EQ(again.databaseBox()->text(), u"clgl"_s);
    EXPECT_TRUE(again.csModeBox()->isChecked());
    // The reloaded password box still hides its text.
    EXPECT_EQ(again.passwordBox()->echoMode(), QLineEdit::Password);
}

TEST(ConnectionSettingsDialog, LocalKindLosesAddressAndLogin)
{
    QTemporaryDir home;
    ConnectionSettings net;
    net.server = u"host"_s;
    net.login = u"user"_s;
    net.database = u"db"_s;
    // Writing the file first lets the dialog open on the network kind with filled boxes.
    ASSERT_TRUE(writeSetIni(home.path(), net));
    {
        ConnectionSettingsDialog w(home.path());
        w.localOption()->setChecked(true);
        EXPECT_FALSE(w.serverBox()->isEnabled());
        // Picking the local kind disables both boxes without clearing them.
        EXPECT_FALSE(w.loginBox()->isEnabled());
        w.databaseBox()->setText(u"clgl.db"_s);
        w.save();
    }
    const ConnectionSettings s = readSetIni(home.path()).value();
    EXPECT_FALSE(s.network);
    // The saved settings drop the server and login that the disabled boxes still showed.
    EXPECT_TRUE(s.server.isEmpty());
    EXPECT_TRUE(s.login.isEmpty());
    EXPECT_EQ(s.database, u"clgl.db"_s);

    // back to the network kind with an empty login box: "sa" is put in and saved
    ConnectionSettingsDialog w(home.path());
    EXPECT_TRUE(w.localOption()->isChecked());
    w.networkOption()->setChecked(true);
    // Because the login was stored empty, the network kind fills in "sa" as soon as it is checked.
    EXPECT_EQ(w.loginBox()->text(), u"sa"_s);
    w.save();
    // readSetIni reads the file again for each check.
    EXPECT_EQ(readSetIni(home.path())->login, u"sa"_s);
    EXPECT_TRUE(readSetIni(home.path())->network);
}

} // namespace clgl::test
