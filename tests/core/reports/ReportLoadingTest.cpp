/*
 * Checks how a report is found, prepared and guarded. loadReport turns a key into a catalogue row
 * of stbb and its template; prepareReport also fills the parameters, binds the query's
 * placeholders and runs it, giving a PreparedReport with status, rows and error. bindPlaceholders
 * and refuseUnlessSelect, which guard that query, are also tested on their own, as are
 * formatValue, expandText and parseReportTemplate, which shape the output. Fixture tests start
 * with project 7 and warehouse 3 open and add their rows through the fixture helpers before
 * calling. Messages for the user land in m_prompt, and several tests check that nothing was shown.
 */
#include "core/reports/ReportFixture.h"

#include "reports/DeliveredReports.h"
#include "reports/ReportPdf.h"
#include "reports/ReportQuery.h"
#include "reports/ReportTemplate.h"

#include <QDir>
#include <QFile>
#include <QSizeF>

using namespace Qt::StringLiterals;

namespace clgl::test {
namespace {

// Builds the smallest template JSON: one column over bbid, the given title, feed written as 1 or
// 0, and the quoted parameter names. The query is pasted in without escaping, so the queries
// passed here use only single quotes.
QString tinyTemplate(const QString& title, const QString& query = u"SELECT bbid FROM stbb WHERE bbid = 1"_s,
                     bool feed = false, const QStringList& params = {})
{
    // Joins the names as quoted items with commas only between them, so {"add", "date1"} gives
    // "add","date1".
    QString p;
    for (const QString& x : params)
        p += (p.isEmpty() ? u""_s : u","_s) + u"\""_s + x + u"\""_s;
    return uR"({"title": "%1", "feed": %2, "parameters": [%3], "query": "%4",
               "columns": [{"field": "bbid", "caption": "id"}]})"_s.arg(title, feed ? u"1"_s : u"0"_s, p, query);
}

// ---- loading by key ---------------------------------------------------------------------------

TEST_F(ReportTest, KeysFindTheirCatalogueRowByIdOrByName)
{
    // A key is either a bbid, with surrounding blanks ignored, or a catalogue name; the rows these
    // cases expect already exist in the fixture's database, since none is added here.
    struct Case {
        QString key;
        int bbid;
        QString bbmc;
    };
    const Case cases[] = {
        {u"12"_s, 12, u"钢材到料记录"_s},
        {u" 12 "_s, 12, u"钢材到料记录"_s},
        {u"采购单"_s, 10, u"采购单"_s},
        {u"101"_s, 101, u"本工程库存清单"_s},
        {u"材料流水副表2"_s, 20, u"材料流水副表2"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // Every case must resolve to a ready report whose template came from the database, with no
        // error text.
        const PreparedReport r = loadReport(*m_s, c.key);
        ASSERT_TRUE(r.ready());
        EXPECT_EQ(r.bbid, c.bbid);
        EXPECT_EQ(r.bbmc, c.bbmc);
        EXPECT_TRUE(r.fromDatabase);
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    }
    // Resolving a key never prompts the user, even when the key is a name.
    EXPECT_TRUE(m_prompt.texts().isEmpty());
}

// A catalogue the database cannot read is a failure for the caller, never a report that does not exist.
TEST_F(ReportTest, AFailingCatalogueReadReachesTheCaller)
{
    // An unknown name is a plain NoRow status. Once stbb is dropped, lookups by name and by number
    // both throw DbError, so a broken catalogue is never mistaken for a missing report.
    EXPECT_EQ(loadReport(*m_s, u"没有这个报表"_s).status, PreparedReport::Status::NoRow);
    m_db->exec(u"DROP TABLE stbb"_s);
    EXPECT_THROW(loadReport(*m_s, u"采购单"_s), DbError);
    EXPECT_THROW(loadReport(*m_s, u"12"_s), DbError);
    EXPECT_TRUE(m_prompt.texts().isEmpty());
}

// Row 201 has both a database copy and a file, 202 only a file, and 203 a file that is absent;
// bbpath is a name relative to the test home.
TEST_F(ReportTest, TheTemplateComesFromTheDatabaseWhenDatedElseFromItsFile)
{
    // The template file goes in the test home because that is where bbpath is looked up.
    QFile f(QDir(m_tdb->home()).filePath(u"file-report.json"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(tinyTemplate(u"从文件读取"_s).toUtf8());
    f.close();

    // both bbdate and bbpath filled: the database copy wins even though the file exists
    addReportRow(201, u"两处都有"_s, tinyTemplate(u"从数据库读取"_s), u"file-report.json"_s, true);
    // With inDatabase false the row gets a null bbdate and an empty bb, so only the file can
    // supply the template.
    addReportRow(202, u"只有文件"_s, {}, u"file-report.json"_s, false);
    addReportRow(203, u"文件丢失"_s, {}, u"no-such-report.json"_s, false);

    PreparedReport both = loadReport(*m_s, u"两处都有"_s);
    ASSERT_TRUE(both.ready());
    EXPECT_TRUE(both.fromDatabase);
    EXPECT_EQ(both.tpl.title, u"从数据库读取"_s);

    // Loaded by its bbid rather than its name, which must lead to the same row.
    PreparedReport file = loadReport(*m_s, u"202"_s);
    ASSERT_TRUE(file.ready());
    EXPECT_FALSE(file.fromDatabase);
    EXPECT_EQ(file.tpl.title, u"从文件读取"_s);
    EXPECT_TRUE(m_prompt.texts().isEmpty());

    // A missing file is reported through prepareReport, which shows exactly one Info prompt;
    // loadReport alone is not checked for this.
    PreparedReport missing = prepareReport(*m_s, {u"文件丢失"_s});
    EXPECT_EQ(missing.status, PreparedReport::Status::FileMissing);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"没有找到相关报表!"_s});
    ASSERT_EQ(m_prompt.records().size(), 1u);
    EXPECT_EQ(m_prompt.records()[0].kind, Prompter::Kind::Info);

    // no catalogue row: an empty preview and no message
    m_prompt.clear();
    // Unknown names, an unused bbid and an empty key all give NoRow without any prompt.
    for (const QString& key : {u"没有这个报表"_s, u"999"_s, u""_s}) {
        EXPECT_EQ(prepareReport(*m_s, {key}).status, PreparedReport::Status::NoRow);
    }
    EXPECT_TRUE(m_prompt.texts().isEmpty());
}

// Text that is not JSON still gives a ready report, with no rows, a reason in error, and the
// catalogue name standing in as title.
TEST_F(ReportTest, AnInvalidTemplateGivesAnEmptyReportWithItsReason)
{
    addReportRow(204, u"坏模板"_s, u"{not json"_s);
    const PreparedReport r = prepareReport(*m_s, {u"坏模板"_s});
    ASSERT_TRUE(r.ready());
    EXPECT_TRUE(r.rows.empty());
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(r.tpl.title, u"坏模板"_s);
}

// ---- parameters -------------------------------------------------------------------------------

TEST_F(ReportTest, ParametersNameTheOpenProjectTheOperatorAndTheDocument)
{
    // The document code is sent with surrounding blanks and comes back trimmed as the code
    // parameter.
    const PreparedReport r = prepareReport(*m_s, {u"入库单"_s, u" 0001IN202608270001 "_s});
    ASSERT_TRUE(r.ready());
    // The names come from the fixture's project 7 and warehouse 3; czy is the signed-in operator's
    // name.
    EXPECT_EQ(r.params.value(u"项目名称"_s).toString(), u"青杉花园二期工程"_s);
    EXPECT_EQ(r.params.value(u"仓库名称"_s).toString(), u"一号仓库"_s);
    EXPECT_EQ(r.params.value(u"ssgc"_s).toInt(), 7);
    EXPECT_EQ(r.params.value(u"ssck"_s).toInt(), 3);
    EXPECT_EQ(r.params.value(u"czy"_s).toString(), kAdminName);
    EXPECT_EQ(r.params.value(u"date"_s).toDate(), QDate(2026, 8, 27));
    EXPECT_EQ(r.params.value(u"code"_s).toString(), u"0001IN202608270001"_s);
    // not declared by the receipt template
    for (const QString& p : {u"date1"_s, u"date2"_s, u"qsdate"_s, u"jzdate"_s, u"add"_s})
        EXPECT_FALSE(r.params.contains(p)) << p.toStdString();

    // a project without a warehouse row leaves the names unset
    m_s->project.ssgc = 99;
    // With ssgc 99 there is no project row for the open project, so both name parameters are left
    // out instead of being set empty.
    const PreparedReport none = prepareReport(*m_s, {u"入库单"_s});
    EXPECT_FALSE(none.params.contains(u"项目名称"_s));
    EXPECT_FALSE(none.params.contains(u"仓库名称"_s));
}

TEST_F(ReportTest, DeclaredParametersAreSetAndAPeriodNeverCarriesOverToTheNextReport)
{
    // This template declares add and the period date1/date2, which the next request leaves unset.
    addReportRow(205, u"带地址"_s,
                 tinyTemplate(u"带地址"_s, u"SELECT bbid FROM stbb WHERE bbid = 1"_s, false,
                              {u"add"_s, u"date1"_s, u"date2"_s}));
    // The ledger request is prepared first with an August period.
    ReportRequest ledger{u"材料流水副表"_s};
    ledger.date1 = QDate(2026, 8, 1);
    ledger.date2 = QDate(2026, 8, 31);
    const PreparedReport first = prepareReport(*m_s, ledger);
    EXPECT_EQ(first.params.value(u"date1"_s).toDate(), QDate(2026, 8, 1));
    EXPECT_EQ(first.params.value(u"date2"_s).toDate(), QDate(2026, 8, 31));

    // the next report, which also declares the period, is asked for without one
    const PreparedReport second = prepareReport(*m_s, {u"带地址"_s});
    // The second request carries no period, and its dates must come back invalid, showing that no
    // period is kept between calls.
    EXPECT_FALSE(second.params.value(u"date1"_s).toDate().isValid());
    EXPECT_FALSE(second.params.value(u"date2"_s).toDate().isValid());
    // add is the fixture's site address, the project name followed by 施工现场.
    EXPECT_EQ(second.params.value(u"add"_s).toString(), u"青杉花园二期工程施工现场"_s);

    // the supply details' period only where declared
    ReportRequest statement{u"对帐单"_s};
    // qsdate/jzdate reach only templates that declare them: the statement gets jzdate, the receipt
    // gets no qsdate.
    statement.qsdate = QDate(2026, 7, 1);
    statement.jzdate = QDate(2026, 7, 31);
    EXPECT_EQ(prepareReport(*m_s, statement).params.value(u"jzdate"_s).toDate(), QDate(2026, 7, 31));
    EXPECT_FALSE(prepareReport(*m_s, {u"入库单"_s}).params.contains(u"qsdate"_s));
}

// ---- placeholders -----------------------------------------------------------------------------

TEST(ReportPlaceholders, AreBoundInOrderSkippingTextsCommentsAndCasts)
{
    // :code inside quotes and comments and the ::text cast are left alone. Each real placeholder
    // becomes :p1, :p2 and so on in order of appearance. An unknown name is bound as null, and a
    // date goes through the dialect, becoming the text 2026-08-01 for SQLite.
    SqliteDialect dialect;
    const QVariantMap params{{u"code"_s, u"A1"_s}, {u"ssgc"_s, 7}, {u"date1"_s, QDate(2026, 8, 1)}};
    const BoundQuery q = bindPlaceholders(
        u"SELECT ':code' AS t, x::text, y FROM kc -- :ssck\nWHERE code = :code AND ssgc = :ssgc AND d >= :date1 "
        u"AND e = :unknown /* :code */"_s,
        params, dialect);
    EXPECT_EQ(q.names, (QStringList{u"code"_s, u"ssgc"_s, u"date1"_s, u"unknown"_s}));
    EXPECT_EQ(q.sql, u"SELECT ':code' AS t, x::text, y FROM kc -- :ssck\nWHERE code = :p1 AND ssgc = :p2 AND d >= :p3 "
                     u"AND e = :p4 /* :code */"_s);
    EXPECT_EQ(q.binds.value(u"p1"_s).toString(), u"A1"_s);
    EXPECT_EQ(q.binds.value(u"p2"_s).toInt(), 7);
    EXPECT_EQ(q.binds.value(u"p3"_s).toString(), u"2026-08-01"_s); // a date through the dialect
    EXPECT_TRUE(q.binds.value(u"p4"_s).isNull());
    EXPECT_TRUE(q.leftOver.isEmpty());
}

// With a limit of 5, :a to :e become :p1..:p5, :f stays in the SQL as written and is listed in
// leftOver; without a limit all six are taken.
TEST(ReportPlaceholders, OnlyTheFirstFiveAreTakenWhenLimited)
{
    SqliteDialect dialect;
    const QString sql = u"SELECT :a, :b, :c, :d, :e, :f"_s;
    const BoundQuery five = bindPlaceholders(sql, {}, dialect, 5);
    EXPECT_EQ(five.names, (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}));
    EXPECT_EQ(five.leftOver, QStringList{u"f"_s});
    EXPECT_EQ(five.sql, u"SELECT :p1, :p2, :p3, :p4, :p5, :f"_s);
    EXPECT_EQ(bindPlaceholders(sql, {}, dialect).names.size(), 6);
}

// The limit counts occurrences, not distinct names: :ssgc, :ssck, :code, :code, :czy, :czy make
// six, so in a fed template the second :czy is left over and named in the error.
TEST_F(ReportTest, AFedTemplateWithSixPlaceholdersIsRefusedAndAnUnmarkedOneBindsAll)
{
    const QString six = u"SELECT bbid FROM stbb WHERE bbid = :ssgc - 6 AND :ssck = 3 AND :code = :code "
                        u"AND :czy = :czy"_s;
    addReportRow(206, u"六个参数标记"_s, tinyTemplate(u"t"_s, six, true));
    addReportRow(207, u"六个参数"_s, tinyTemplate(u"t"_s, six, false));

    // The fed template is refused with no rows.
    const PreparedReport fed = prepareReport(*m_s, {u"六个参数标记"_s, u"C"_s});
    EXPECT_TRUE(fed.rows.empty());
    EXPECT_TRUE(fed.error.contains(u":czy"_s)) << fed.error.toStdString();

    // Unfed, all six are bound: ssgc 7 minus 6 gives bbid = 1, ssck is 3, and each name equals
    // itself, so the one stbb row with bbid 1 is returned.
    const PreparedReport all = prepareReport(*m_s, {u"六个参数"_s, u"C"_s});
    EXPECT_TRUE(all.error.isEmpty()) << all.error.toStdString();
    ASSERT_EQ(all.rows.size(), 1u);
    EXPECT_EQ(all.rows[0].value(u"bbid"_s).toInt(), 1);

    // five placeholders in a fed template are all bound
    addReportRow(208, u"五个参数标记"_s,
                 tinyTemplate(u"t"_s,
                              u"SELECT bbid FROM stbb WHERE bbid = :ssgc - 6 AND :ssck = 3 AND :code = :code "
                              u"AND :czy = 'admin'"_s,
                              true));
    EXPECT_EQ(prepareReport(*m_s, {u"五个参数标记"_s, u"C"_s}).rows.size(), 1u);
}

// Document codes containing quotes, comment markers or extra statements must be bound as values:
// they match no line, give no error, and both lines of materin stay.
TEST_F(ReportTest, APlaceholderValueWithQuotesOrSqlIsBoundNotPasted)
{
    const QString quoted = u"O'Brien-01"_s;
    // A genuine code containing a quote is stored so the exact match below can find it.
    addReceiptLine(quoted, 1, u"水泥"_s, u"P.O 42.5"_s, u"吨"_s, 2, 400);
    addReceiptLine(u"0001IN202608270001"_s, 1, u"中砂"_s, u"细"_s, u"方"_s, 3, 70);

    const QString attacks[] = {
        u"x' OR '1'='1"_s,
        u"' OR 1=1 --"_s,
        u"'; DELETE FROM materin; --"_s,
        u"0001IN202608270001' UNION SELECT zhmm FROM stqx --"_s,
    };
    for (const QString& code : attacks) {
        SCOPED_TRACE(code.toStdString());
        const PreparedReport r = prepareReport(*m_s, {u"入库单"_s, code});
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        EXPECT_TRUE(r.rows.empty());
    }
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM materin"_s).toInt(), 2);

    // The quoted code still finds exactly its own line, so quoting does not alter the value.
    const PreparedReport exact = prepareReport(*m_s, {u"入库单"_s, quoted});
    ASSERT_EQ(exact.rows.size(), 1u);
    EXPECT_EQ(exact.rows[0].value(u"name"_s).toString(), u"水泥"_s);
}

// ---- queries may only read ----------------------------------------------------------------------

TEST(ReportQueries, OnlyOneSelectOverTheSystemsTablesIsAccepted)
{
    // Allowed: one SELECT or WITH ... SELECT, a trailing semicolon, subqueries, joins, and
    // keywords that appear only inside string literals or comments.
    const QString accepted[] = {
        u"SELECT * FROM kc"_s,
        u"  select clmc from kc where ssgc = :ssgc;"_s,
        u"SELECT a.code FROM materin a, materout b WHERE a.code = b.code"_s,
        u"WITH d AS (SELECT code FROM materin) SELECT code FROM d"_s,
        u"SELECT supp FROM (SELECT code, supp FROM materin) x GROUP BY supp"_s,
        u"SELECT 'DELETE; DROP' AS t, replace(name, 'a', 'b') FROM materin -- update"_s,
        u"SELECT m.code FROM materall m LEFT JOIN xmb ON xmb.xmid = m.ssgc"_s,
    };
    for (const QString& q : accepted)
        EXPECT_TRUE(refuseUnlessSelect(q).isEmpty()) << q.toStdString() << " " << refuseUnlessSelect(q).toStdString();

    const QString refused[] = {
        u"DELETE FROM kc"_s,
        u"UPDATE kc SET kcsl = 0"_s,
        u"SELECT 1 FROM kc; DELETE FROM kc"_s,
        u"INSERT INTO kc (clid) SELECT clid FROM kc"_s,
        u"WITH x AS (DELETE FROM kc RETURNING *) SELECT * FROM x"_s,
        u"SELECT * INTO kc2 FROM kc"_s,
        u"DROP TABLE kc"_s,
        u"SELECT * FROM sqlite_master"_s,
        u"SELECT * FROM pg_catalog.pg_user"_s,
        u"SELECT pg_sleep(10) FROM kc"_s,
        u"SELECT a.code FROM materin a, secret b"_s,
        u"PRAGMA table_info(kc)"_s,
        u"ATTACH DATABASE 'x' AS y"_s,
        u""_s,
    };
    for (const QString& q : refused)
        EXPECT_FALSE(refuseUnlessSelect(q).isEmpty()) << q.toStdString();
}

// A template that deletes, either directly or as a second statement after a SELECT, gives an error
// and no rows, and the single receipt line is still there afterwards.
TEST_F(ReportTest, ATemplateThatWouldChangeDataIsRefusedAndChangesNothing)
{
    addReceiptLine(u"A"_s, 1, u"水泥"_s, u""_s, u"吨"_s, 2, 400);
    addReportRow(209, u"删除"_s, tinyTemplate(u"t"_s, u"DELETE FROM materin"_s));
    addReportRow(210, u"两条"_s, tinyTemplate(u"t"_s, u"SELECT bbid FROM stbb; DELETE FROM materin"_s));
    for (const QString& key : {u"删除"_s, u"两条"_s}) {
        const PreparedReport r = prepareReport(*m_s, {key});
        EXPECT_TRUE(r.rows.empty());
        EXPECT_FALSE(r.error.isEmpty());
    }
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM materin"_s).toInt(), 1);
}

// ---- delivered reports ------------------------------------------------------------------------

TEST_F(ReportTest, EveryCatalogueReportShipsAValidTemplateWhoseQueryRuns)
{
    // Every one of the 26 catalogue rows must be dated (so read from the database), be named in
    // deliveredReportTemplates, run with a code and both periods without error, have columns and
    // signatures, pass refuseUnlessSelect, and use at most five placeholders, so a fed report
    // never leaves one unbound.
    const auto delivered = deliveredReportTemplates();
    const std::vector<Row> rows = m_db->rows(u"SELECT bbid, bbmc, bbdate, bb FROM stbb ORDER BY bbid"_s);
    ASSERT_EQ(rows.size(), 26u);
    for (const Row& row : rows) {
        const QString name = row.value(u"bbmc"_s).toString();
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(delivered.contains(name));
        EXPECT_FALSE(row.value(u"bbdate"_s).isNull());
        // The catalogue row is addressed by its bbid, together with a document code.
        ReportRequest request{row.value(u"bbid"_s).toString(), u"0001IN202608270001"_s};
        request.date1 = request.qsdate = QDate(2026, 8, 1);
        request.date2 = request.jzdate = QDate(2026, 8, 31);
        const PreparedReport r = prepareReport(*m_s, request);
        ASSERT_TRUE(r.ready());
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        EXPECT_TRUE(r.tpl.names.contains(name));
        EXPECT_FALSE(r.tpl.columns.empty());
        EXPECT_FALSE(r.tpl.signatures.isEmpty());
        EXPECT_TRUE(refuseUnlessSelect(r.tpl.query).isEmpty());
        EXPECT_LE(bindPlaceholders(r.tpl.query, {}, m_db->dialect()).names.size(), 5);
    }
}

// addReceiptLine files each line under the session's open project, so the session is switched to
// project 8 to add a line with the same code R1, then switched back.
TEST_F(ReportTest, DeliveredDocumentReportsReadOnlyTheirDocumentInTheOpenProject)
{
    addReceiptLine(u"R1"_s, 1, u"水泥"_s, u"P.O 42.5"_s, u"吨"_s, 2, 400);
    addReceiptLine(u"R1"_s, 2, u"中砂"_s, u"细"_s, u"方"_s, 3, 70);
    addReceiptLine(u"R2"_s, 1, u"碎石"_s, u"5-25"_s, u"方"_s, 4, 90);
    addProject(8, 4, u"另一工程"_s, u"二号仓库"_s);
    m_s->project.ssgc = 8;
    m_s->project.ssck = 4;
    addReceiptLine(u"R1"_s, 1, u"别的工程"_s, u""_s, u"吨"_s, 1, 1);
    m_s->project.ssgc = 7;
    m_s->project.ssck = 3;

    // Only R1's two lines in project 7 come back, in the order they were added; the other
    // project's R1 is excluded.
    const PreparedReport r = prepareReport(*m_s, {u"入库单"_s, u"R1"_s});
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0].value(u"name"_s).toString(), u"水泥"_s);
    EXPECT_EQ(r.rows[1].value(u"name"_s).toString(), u"中砂"_s);
    // The stored date is read back through the dialect, since its form differs by database.
    EXPECT_EQ(m_s->db.dialect().toDate(r.rows[0].value(u"ondate"_s)), QDate(2026, 8, 27));

    // the monthly receipts by supplier count each document once
    setReceiptTotals(u"R1"_s, 1010, 1000);
    setReceiptTotals(u"R2"_s, 360, 0);
    const PreparedReport month = prepareReport(*m_s, {u"102"_s});
    ASSERT_EQ(month.rows.size(), 1u) << month.error.toStdString();
    EXPECT_EQ(month.rows[0].value(u"djs"_s).toInt(), 2);
    EXPECT_DOUBLE_EQ(month.rows[0].value(u"zje"_s).toDouble(), 1370);
    EXPECT_DOUBLE_EQ(month.rows[0].value(u"qkje"_s).toDouble(), 370);
}

// Stock and receipt reports need an open project, the statement does not; with no project open,
// rendering fails with a message and no PDF is written.
TEST_F(ReportTest, ReportsThatReadTheProjectNeedOneOpen)
{
    EXPECT_TRUE(reportNeedsProject(loadReport(*m_s, u"库存表"_s).tpl));
    EXPECT_TRUE(reportNeedsProject(loadReport(*m_s, u"入库单"_s).tpl));
    EXPECT_FALSE(reportNeedsProject(loadReport(*m_s, u"对帐单"_s).tpl));
    m_s->project = {};
    const ReportPdfOutcome o = renderReportPdf(*m_s, {u"库存表"_s}, QDir(m_tdb->home()).filePath(u"x.pdf"_s));
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.error.contains(u"需要打开工程"_s));
    EXPECT_FALSE(QFile::exists(QDir(m_tdb->home()).filePath(u"x.pdf"_s)));
}

// ---- formats ----------------------------------------------------------------------------------

TEST(ReportFormats, NumbersDatesAndReferences)
{
    struct Case {
        QVariant value;
        QString pattern;
        QString text;
    };
    // 3.125 rounds to 3.13; # places drop trailing zeros, so 30 gives 30 and 1.0000004 gives 1;
    // -0.00001 shows as 0.00 with no sign; text holding a number is formatted like a number; empty
    // and null give empty text; ￥ is kept as written; dates come out as yyyy-MM-dd.
    const Case cases[] = {
        {12600.0, u"0.00"_s, u"12600.00"_s},
        {3.125, u"0.00"_s, u"3.13"_s},
        {1234567.891, u"#,##0.00"_s, u"1,234,567.89"_s},
        {-1234.5, u"#,##0.00"_s, u"-1,234.50"_s},
        {26850.5, u"￥0.00"_s, u"￥26850.50"_s},
        {3.125, u"0.####"_s, u"3.125"_s},
        {30.0, u"0.####"_s, u"30"_s},
        {1.0000004, u"0.####"_s, u"1"_s},
        {-0.00001, u"0.00"_s, u"0.00"_s},
        {7, u"0"_s, u"7"_s},
        {u"15.5"_s, u"0.00"_s, u"15.50"_s},
        {u""_s, u"0.00"_s, u""_s},
        {QVariant(), u"0.00"_s, u""_s},
        {u"2026-08-07"_s, u"date"_s, u"2026-08-07"_s},
        {QDate(2026, 12, 1), u""_s, u"2026-12-01"_s},
        {u"文本"_s, u""_s, u"文本"_s},
        {2.5, u""_s, u"2.5"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatValue(c.value, c.pattern), c.text) << c.pattern.toStdString();

    // Braced names are filled from params or the row, a pattern after | formats the value, and a
    // name found in neither becomes empty.
    const QVariantMap params{{u"项目名称"_s, u"一号工程"_s}, {u"date1"_s, QDate(2026, 8, 1)}};
    const QVariantMap row{{u"supp"_s, u"供应商甲"_s}, {u"zje"_s, 10.0}};
    EXPECT_EQ(expandText(u"{项目名称} / {supp} / {zje|￥0.00} / {date1} / {missing}"_s, params, row),
              u"一号工程 / 供应商甲 / ￥10.00 / 2026-08-01 / "_s);
}

// Rejected: JSON that is not an object, an unknown page size, and a zero column width.
TEST(ReportFormats, TemplatesAreCheckedWhenRead)
{
    QString why;
    EXPECT_FALSE(parseReportTemplate("[]", &why));
    EXPECT_FALSE(parseReportTemplate(R"({"page": {"size": "A9"}})", &why));
    EXPECT_FALSE(parseReportTemplate(R"({"columns": [{"field": "a", "width": 0}]})", &why));
    // The accepted template gives a page size in millimetres and four margins, the first read as
    // the left one, and feed as the string "1".
    const auto t = parseReportTemplate(
        R"({"names": ["甲", "乙"], "page": {"size": {"width": 241, "height": 140}, "orientation": "landscape",
            "margins": [5, 6, 7, 8]}, "feed": "1", "columns": [{"field": "SL", "format": "0.00", "total": true}]})");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->names, (QStringList{u"甲"_s, u"乙"_s}));
    EXPECT_TRUE(t->feed);
    // The field name comes back lower-cased, and this column, which has a number format, is
    // right-aligned.
    EXPECT_EQ(t->columns[0].field, u"sl"_s);
    EXPECT_EQ(t->columns[0].align, Qt::AlignRight);
    EXPECT_TRUE(t->hasTotals());
    const QPageLayout layout = t->pageLayout();
    EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
    EXPECT_NEAR(layout.pageSize().size(QPageSize::Millimeter).width(), 241, 0.5);
    EXPECT_NEAR(layout.margins().left(), 5, 0.01);
}

} // namespace
} // namespace clgl::test
