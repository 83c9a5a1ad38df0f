#include "core/stock/StockFixture.h"

#include "reports/Report.h"
#include "reports/ReportRenderer.h"
#include "services/Backup.h"
#include "session/ConnectionSettings.h"
#include "util/OutputFile.h"
#include "util/XlsxExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace clgl::test {

namespace {

// What stands at a path: its bytes, or where a link points when it is one.
QString state(const QString& path)
{
    const QFileInfo fi(path);
    if (fi.isSymLink())
        return u"link to "_s + fi.symLinkTarget() + (fi.exists() ? u" (exists)"_s : u" (dangling)"_s);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return u"<none>"_s;
    return QString::fromLatin1(f.readAll().toBase64());
}

} // namespace

class OutputFileTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        stockUp(u"101"_s, 2);
        m_prompt.clear();
    }
    QString home() const { return m_tdb->home(); }
    QTemporaryDir m_out;
};

// Every writer of output files (PDF, spreadsheet, backup) refuses the program's files, databases and
// backups known by their content, and links that lead to them; what stood there stays as it was.
TEST_F(OutputFileTest, EveryWriterRefusesDatabasesBackupsAndTheProgramsFiles)
{
    // A verified backup and a weekly copy (a database file named after a day) beside the program.
    const BackupOutcome backup = Backup::write(m_db->params(), home(), {}, m_clock.now());
    ASSERT_TRUE(backup.ok) << backup.error.toStdString();
    const QString weekly = QDir(home()).filePath(u"2026-8-31.db"_s);
    {
        auto db = Database::open(ConnectionParams::sqlite(weekly));
        db->exec(u"CREATE TABLE t (x INTEGER)"_s);
    }
    const QString renamedBackup = QDir(m_out.path()).filePath(u"old-report.pdf"_s);
    ASSERT_TRUE(QFile::copy(backup.file, renamedBackup)); // known by content, whatever its name
    const QString danglingToRegIni = QDir(m_out.path()).filePath(u"report.pdf"_s);
    ASSERT_TRUE(QFile::link(QDir(home()).filePath(u"reg.ini"_s), danglingToRegIni));
    ASSERT_FALSE(QFileInfo::exists(QDir(home()).filePath(u"reg.ini"_s)));
    const QString linkToWeekly = QDir(m_out.path()).filePath(u"list.xlsx"_s);
    ASSERT_TRUE(QFile::link(weekly, linkToWeekly));

    QStringList targets = {backup.file,
                           weekly,
                           renamedBackup,
                           setIniPath(home()),
                           danglingToRegIni,
                           linkToWeekly,
                           QDir(home()).filePath(u"login.ini"_s)};
    if (m_db->engine() == Engine::Sqlite) {
        const QString linkToDatabase = QDir(m_out.path()).filePath(u"db-link.pdf"_s);
        ASSERT_TRUE(QFile::link(m_db->params().file, linkToDatabase));
        targets << m_db->params().file << linkToDatabase;
    }

    const PreparedReport report = prepareReport(*m_s, {u"库存表"_s});
    TableData table;
    table.headerRows = {{u"材料"_s}};
    table.rows = {{u"螺纹钢"_s}};
    // Painting a PDF needs the desktop's fonts, which these tests do not load: the PDF writer is shown
    // refusing (before it paints), the others writing an ordinary file too.
    const struct {
        const char* writer;
        std::function<bool(const QString&)> write;
        bool paints;
    } writers[] = {
        {"pdf", [&](const QString& f) { return writeReportPdf(report, f, nullptr, OwnFiles::of(*m_s)) > 0; }, true},
        {"spreadsheet", [&](const QString& f) { return writeXlsx(f, table, nullptr, OwnFiles::of(*m_s)); }, false},
        {"backup", [&](const QString& f) { return Backup(*m_s).toFile(f).ok; }, false},
    };
    for (const auto& w : writers) {
        for (const QString& t : targets) {
            SCOPED_TRACE(std::string(w.writer) + " -> " + t.toStdString());
            const QString before = state(t);
            EXPECT_FALSE(w.write(t));
            EXPECT_EQ(state(t), before);
            EXPECT_FALSE(QFileInfo::exists(QDir(home()).filePath(u"reg.ini"_s)));
        }
        if (w.paints)
            continue;
        // An ordinary new file is written, and no temporary is left beside it.
        const QString fresh = QDir(m_out.path()).filePath(QString::fromLatin1(w.writer) + u".out"_s);
        EXPECT_TRUE(w.write(fresh)) << w.writer;
        EXPECT_GT(QFileInfo(fresh).size(), 0);
    }
    EXPECT_EQ(QDir(m_out.path()).entryList({u"*.part-*"_s}, QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(home()).entryList({u"*.part-*"_s}, QDir::Files | QDir::Hidden), QStringList());

    // A backup is its owner's only; a spreadsheet written again replaces the file whole.
    EXPECT_EQ(QFileInfo(QDir(m_out.path()).filePath(u"backup.out"_s)).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              0);
    const QString sheet = QDir(m_out.path()).filePath(u"spreadsheet.out"_s);
    table.rows.push_back({u"水泥"_s});
    EXPECT_TRUE(writeXlsx(sheet, table, nullptr, OwnFiles::of(*m_s)));
    EXPECT_TRUE(QByteArray::fromBase64(state(sheet).toLatin1()).startsWith("PK"));
}

TEST_F(OutputFileTest, RefusalsSayWhatTheFileIs)
{
    const OwnFiles own = OwnFiles::of(*m_s);
    EXPECT_TRUE(refuseOutputFile(own, setIniPath(home())).startsWith(u"不能写入程序自己的文件"_s));
    EXPECT_TRUE(refuseOutputFile(own, QDir(home()).filePath(u"Reg.INI"_s)).startsWith(u"不能写入程序自己的文件"_s));
    const BackupOutcome b = Backup::write(m_db->params(), m_out.path(), {}, m_clock.now());
    ASSERT_TRUE(b.ok);
    EXPECT_TRUE(refuseOutputFile(own, b.file).startsWith(u"不能写入数据库或备份文件"_s));
    EXPECT_TRUE(looksLikeDatabase(b.file));
    EXPECT_EQ(refuseOutputFile(own, QDir(m_out.path()).filePath(u"新文件.pdf"_s)), QString());
    EXPECT_FALSE(refuseOutputFile(own, u" "_s).isEmpty());
    // A circle of links leads nowhere.
    const QString a = QDir(m_out.path()).filePath(u"a"_s), c = QDir(m_out.path()).filePath(u"c"_s);
    QFile::link(c, a);
    QFile::link(a, c);
    EXPECT_FALSE(refuseOutputFile(own, a).isEmpty());
}

} // namespace clgl::test
