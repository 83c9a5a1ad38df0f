/*
 * Checks initDatabase on an empty database. It must create each non-work table with its columns in
 * schema order, record the current schema version and write the delivered catalogues and
 * administrator account. It must also register and write the default template, an SQLite file in
 * the home folder. The connection is scoped so it is released before the template file is opened.
 * A second init and a blank administrator name both throw DbError.
 */
#include "db/DatabaseSetup.h"
#include "db/DeliveredData.h"
#include "db/Schema.h"
#include "session/Passwords.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>

namespace clgl::test {

TEST(Init, CreatesEveryTableColumnAndTheDeliveredData)
{
    EmptyDatabase empty;
    {
        auto db = Database::open(empty.params());
        initDatabase(*db, {empty.home(), QStringLiteral("boss"), QStringLiteral("S3cret")});

        for (const TableDef& t : schemaTables()) {
            // Work tables are skipped, so only the remaining tables must exist after init.
            if (t.workTable)
                continue;
            SCOPED_TRACE(t.name.toStdString());
            ASSERT_TRUE(db->tableExists(t.name));
            QStringList expected;
            for (const ColumnDef& c : t.columns)
                expected << c.name;
            // Column order must match the definition, not just the set of names.
            EXPECT_EQ(db->columns(t.name), expected);
        }
        EXPECT_EQ(storedSchemaVersion(*db), currentSchemaVersion());

        // Row counts must equal the in-code command and report catalogues.
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM stcd")).toInt(), int(commandCatalogue().size()));
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM stbb")).toInt(), int(reportCatalogue().size()));
        EXPECT_EQ(
            db->scalar(QStringLiteral("SELECT count(*) FROM scb WHERE mc IN ('kc', 'materin', 'materout')")).toInt(),
            3);
        // Every table listed in scb must be a defined table carrying both ssgc and ssck.
        for (const Row& r : db->rows(QStringLiteral("SELECT mc FROM scb"))) {
            const TableDef* t = findTable(r.value(QStringLiteral("mc")).toString());
            ASSERT_NE(t, nullptr);
            EXPECT_TRUE(t->hasColumn(QStringLiteral("ssgc")) && t->hasColumn(QStringLiteral("ssck")));
        }
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT mc FROM stlx WHERE lb = 0")).toString(),
                  QStringLiteral("系统管理员"));
        // value() on the optional row fails if no account was written.
        const Row admin = db->row(QStringLiteral("SELECT zh, zhmm, qslb, sx FROM stqx")).value();
        EXPECT_EQ(admin.value(QStringLiteral("zh")).toString(), QStringLiteral("boss"));
        EXPECT_EQ(admin.value(QStringLiteral("qslb")).toInt(), 0);
        EXPECT_EQ(admin.value(QStringLiteral("sx")).toInt(), 1);
        const QString stored = admin.value(QStringLiteral("zhmm")).toString();
        EXPECT_NE(stored, QStringLiteral("S3cret"));
        EXPECT_TRUE(verifyPassword(QStringLiteral("S3cret"), stored));
        // The password is stored only as a hash, and the check is case-sensitive.
        EXPECT_FALSE(verifyPassword(QStringLiteral("s3cret"), stored));
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT path FROM mbfile WHERE mbmc = :m"),
                             {{QStringLiteral("m"), QStringLiteral("默认")}})
                      .toString(),
                  defaultTemplateFile());

        // a second init is refused and changes nothing
        EXPECT_THROW(initDatabase(*db, {empty.home(), QStringLiteral("x"), QStringLiteral("y")}), DbError);
        // The refused second init leaves the single account in place.
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM stqx")).toInt(), 1);
    }
    // the template file is an SQLite file holding the starter catalogue
    const QString lmk = QDir(empty.home()).filePath(defaultTemplateFile());
    ASSERT_TRUE(QFile::exists(lmk));
    auto t = Database::open(ConnectionParams::sqlite(lmk));
    // These are lower bounds, so the delivered catalogue may grow without breaking the test.
    EXPECT_GE(t->scalar(QStringLiteral("SELECT count(*) FROM material WHERE pid = '-1'")).toInt(), 8);
    EXPECT_GE(t->scalar(QStringLiteral("SELECT count(*) FROM materialx")).toInt(), 150);
    EXPECT_EQ(t->scalar(QStringLiteral("SELECT mc FROM stfl WHERE id = 2")).toString(), QStringLiteral("钢材类"));
}

TEST(Init, RefusesAnEmptyAdministrator)
{
    EmptyDatabase empty;
    auto db = Database::open(empty.params());
    // A name of one space counts as empty.
    EXPECT_THROW(initDatabase(*db, {empty.home(), QStringLiteral(" "), QStringLiteral("x")}), DbError);
    // Nothing is recorded, so the stored version stays 0.
    EXPECT_EQ(storedSchemaVersion(*db), 0);
}

} // namespace clgl::test
