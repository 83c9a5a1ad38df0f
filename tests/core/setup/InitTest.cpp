/*
 * Checks that initDatabase turns an empty database into a working one. The test expects every
 * non-work table from schemaTables with its columns in order, the stored schema version, the
 * command and report catalogues, the scb rows, and one administrator whose password is not kept in
 * plain text. It also expects a default template file, written as its own SQLite file, that holds
 * the starter catalogue. A second init and an administrator name of only spaces are both refused
 * with DbError.
 */
#include "db/Schema.h"
#include "session/Passwords.h"
#include "setup/DatabaseSetup.h"
#include "setup/DeliveredData.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace clgl::test {

TEST(Init, CreatesEveryTableColumnAndTheDeliveredData)
{
    EmptyDatabase empty;
    {
        auto db = Database::open(empty.params());
        initDatabase(*db, {empty.home(), u"boss"_s, u"S3cret"_s});

        for (const TableDef& t : schemaTables()) {
            // Work tables are left out of this check.
            if (t.workTable)
                continue;
            SCOPED_TRACE(t.name.toStdString());
            ASSERT_TRUE(db->tableExists(t.name));
            QStringList expected;
            for (const ColumnDef& c : t.columns)
                expected << c.name;
            // The columns are compared as lists, so their order must match the schema definition
            // too.
            EXPECT_EQ(db->columns(t.name), expected);
        }
        EXPECT_EQ(storedSchemaVersion(*db), currentSchemaVersion());

        EXPECT_EQ(db->scalar(u"SELECT count(*) FROM stcd"_s).toInt(), int(commandCatalogue().size()));
        EXPECT_EQ(db->scalar(u"SELECT count(*) FROM stbb"_s).toInt(), int(reportCatalogue().size()));
        // scb names tables, and each named table must carry both the ssgc and the ssck column.
        EXPECT_EQ(db->scalar(u"SELECT count(*) FROM scb WHERE mc IN ('kc', 'materin', 'materout')"_s).toInt(), 3);
        for (const Row& r : db->rows(u"SELECT mc FROM scb"_s)) {
            const TableDef* t = findTable(r.value(u"mc"_s).toString());
            ASSERT_NE(t, nullptr);
            EXPECT_TRUE(t->hasColumn(u"ssgc"_s) && t->hasColumn(u"ssck"_s));
        }
        EXPECT_EQ(db->scalar(u"SELECT mc FROM stlx WHERE lb = 0"_s).toString(), u"系统管理员"_s);
        const Row admin = db->row(u"SELECT zh, zhmm, qslb, sx FROM stqx"_s).value();
        EXPECT_EQ(admin.value(u"zh"_s).toString(), u"boss"_s);
        EXPECT_EQ(admin.value(u"qslb"_s).toInt(), 0);
        EXPECT_EQ(admin.value(u"sx"_s).toInt(), 1);
        const QString stored = admin.value(u"zhmm"_s).toString();
        // The stored value differs from the plain password yet verifies it, and verification is
        // case-sensitive.
        EXPECT_NE(stored, u"S3cret"_s);
        EXPECT_TRUE(verifyPassword(u"S3cret"_s, stored));
        EXPECT_FALSE(verifyPassword(u"s3cret"_s, stored));
        EXPECT_EQ(db->scalar(u"SELECT path FROM mbfile WHERE mbmc = :m"_s, {{u"m"_s, u"默认"_s}}).toString(),
                  defaultTemplateFile());

        // a second init is refused and changes nothing
        EXPECT_THROW(initDatabase(*db, {empty.home(), u"x"_s, u"y"_s}), DbError);
        // Still one account, so the refused init added no administrator.
        EXPECT_EQ(db->scalar(u"SELECT count(*) FROM stqx"_s).toInt(), 1);
    }
    // the template file is an SQLite file holding the starter catalogue
    const QString lmk = QDir(empty.home()).filePath(defaultTemplateFile());
    ASSERT_TRUE(QFile::exists(lmk));
    // Opened through SQLite parameters, separately from the database under test.
    auto t = Database::open(ConnectionParams::sqlite(lmk));
    EXPECT_GE(t->scalar(u"SELECT count(*) FROM material WHERE pid = '-1'"_s).toInt(), 8);
    EXPECT_GE(t->scalar(u"SELECT count(*) FROM materialx"_s).toInt(), 150);
    EXPECT_EQ(t->scalar(u"SELECT mc FROM stfl WHERE id = 2"_s).toString(), u"钢材类"_s);
}

TEST(Init, RefusesAnEmptyAdministrator)
{
    EmptyDatabase empty;
    auto db = Database::open(empty.params());
    // A name of only whitespace counts as empty, and the schema version of 0 afterwards shows that
    // nothing was recorded.
    EXPECT_THROW(initDatabase(*db, {empty.home(), u" "_s, u"x"_s}), DbError);
    EXPECT_EQ(storedSchemaVersion(*db), 0);
}

} // namespace clgl::test
