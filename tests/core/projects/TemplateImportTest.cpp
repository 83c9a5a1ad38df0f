/*
 * Tests that a catalogue file is recognised and imported only when its material and materialx
 * tables have usable columns and ids. Each case writes a small SQLite file with lmk. It then
 * checks that isTemplateFile and importTemplateFile both refuse the file and that no row with mbid
 * 9 reached the target database.
 */
#include "projects/TemplateImport.h"
#include "support/TestDatabase.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace clgl::test {
namespace {

class TemplateImportTest : public DbTest {
protected:
    QString lmk(const QString& name, const QStringList& statements)
    {
        // Creates a SQLite file of that name in the test home and runs the statements in it. db is
        // a local, so it is released before the path is returned.
        const QString file = QDir(m_tdb->home()).filePath(name);
        auto db = Database::open(ConnectionParams::sqlite(file));
        db->execScript(statements);
        return file;
    }
    int count(const QString& table)
    {
        // Counts the rows of the table imported under template id 9, the id passed to every import
        // here.
        return m_db->scalar(u"SELECT count(*) FROM %1 WHERE mbid = 9"_s.arg(table)).toInt();
    }
};

TEST_F(TemplateImportTest, AFileWithoutUsableCatalogueTablesIsRefusedAndWritesNothing)
{
    const QString good = u"CREATE TABLE material (id TEXT, pid TEXT, name TEXT)"_s;
    const QString goodx = u"CREATE TABLE materialx (id TEXT, pid TEXT, name TEXT, unit TEXT)"_s;
    // A file is refused when material has no pid, materialx has no name, materialx is missing, or
    // any row has an empty or null id, even if other rows are fine.
    const std::vector<std::pair<const char*, QStringList>> files = {
        {"tables without any usable column",
         {u"CREATE TABLE material (a TEXT)"_s, u"INSERT INTO material VALUES ('x')"_s,
          u"CREATE TABLE materialx (b TEXT)"_s, u"INSERT INTO materialx VALUES ('y')"_s}},
        {"materials without a name", {good, u"CREATE TABLE materialx (id TEXT, pid TEXT, unit TEXT)"_s}},
        {"categories without a parent", {u"CREATE TABLE material (id TEXT, name TEXT)"_s, goodx}},
        {"a material without an id",
         {good, goodx, u"INSERT INTO materialx VALUES ('', '1', '水泥', '吨')"_s,
          u"INSERT INTO materialx VALUES ('101', '1', '砂', '吨')"_s}},
        {"a category with a null id", {good, goodx, u"INSERT INTO material VALUES (NULL, '-1', '钢材')"_s}},
        {"no materialx table", {good}},
    };
    int n = 0;
    for (const auto& [what, statements] : files) {
        SCOPED_TRACE(what);
        const QString file = lmk(u"bad%1.lmk"_s.arg(++n), statements);
        EXPECT_FALSE(isTemplateFile(file));
        EXPECT_FALSE(importTemplateFile(*m_db, file, 9));
        EXPECT_EQ(count(u"material"_s), 0);
        EXPECT_EQ(count(u"materialx"_s), 0);
    }

    // The smallest accepted file: one category with pid -1 and one material under it, giving one
    // materialx row under mbid 9.
    const QString file = lmk(u"good.lmk"_s, {good, goodx, u"INSERT INTO material VALUES ('1', '-1', '材料')"_s,
                                             u"INSERT INTO materialx VALUES ('101', '1', '水泥', '吨')"_s});
    EXPECT_TRUE(isTemplateFile(file));
    EXPECT_TRUE(importTemplateFile(*m_db, file, 9));
    EXPECT_EQ(count(u"materialx"_s), 1);
}

} // namespace
} // namespace clgl::test
