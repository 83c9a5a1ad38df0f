/*
 * Checks the access rules of runOperation, the scripting entry. An operator of a limited account
 * type may not name another project in any operation, reads need the visibility right of their
 * window, report.pdf refuses to overwrite the program's own files, and opening a missing project
 * gives a reason. The fixture sets up two projects with one materin line each and adds the script
 * parties. Tests that need the limited operator call signInOperator before their first step; it
 * writes stlx, stkz, stqx and xmqx rows and then switches the session to that operator.
 */
#include "core/script/ScriptParties.h"
#include "core/stock/StockFixture.h"

#include "script/ScriptRunner.h"
#include "session/Rights.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace clgl::test {
namespace {

// Project 1 (warehouse 1) and project 2 (warehouse 2), a receipt line in each, and an operator of a
// limited account type signed in.
class ScriptAccessTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        // Project 2 has its own warehouse 2, so a step can name the wrong project through ssgc
        // alone, or a wrong warehouse inside project 1 through ssck.
        addProject(2, 2, u"二号工程"_s, u"0B01"_s);
        addLine(1, 1, u"0A01IN202608270001"_s);
        addLine(2, 2, u"0B01IN202608270001"_s);
        addScriptParties(*m_db);
    }

    void addLine(int ssgc, int ssck, const QString& code)
    {
        // Each line is material 101, quantity 2, sum 400, filed under the given project, warehouse
        // and document code; the tests later expect exactly these two materin rows.
        m_db->exec(u"INSERT INTO materin (code, clh, xh, name, dw, sl, clid, ssgc, ssck, zf, sum1) "
                   "VALUES (:c, 1, 1, '水泥', '吨', 2, '101', :g, :k, 0, 400)"_s,
                   {{u"c"_s, code}, {u"g"_s, ssgc}, {u"k"_s, ssck}});
    }

    // An account type (fw = 1: only its own projects) with the visibility right on the given keys, an
    // operator of it assigned to the given projects, signed in with project 1 open.
    void signInOperator(const QStringList& keys, bool ownProjectsOnly, const QList<int>& projects)
    {
        m_db->exec(u"INSERT INTO stlx (lb, mc, fw) VALUES (5, '仓管', :fw)"_s, {{u"fw"_s, ownProjectsOnly ? 1 : 0}});
        // New stkz ids follow the largest one already present, with coalesce giving 0 for an empty
        // table, so they never collide with existing rows.
        int id = m_db->scalar(u"SELECT coalesce(max(id), 0) FROM stkz"_s).toInt();
        // One stkz row per key for account type 5; an empty keys list leaves the type with no
        // rights at all, which the visibility test relies on.
        for (const QString& k : keys) {
            m_db->exec(u"INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
                       "VALUES (:id, 5, 0, :cd, :cd, 'pop2', 1, 1, 0, 1, 1, 1, 1)"_s,
                       {{u"id"_s, ++id}, {u"cd"_s, k}});
        }
        // Operator 77 of type 5; its project assignments follow in xmqx, one row per project, with
        // ids counting from 1.
        m_db->exec(u"INSERT INTO stqx (zhid, zh, zhmm, qslb, zhlb, note, sx, login, cn, fwid) "
                   "VALUES (77, 'keeper', 'x', 5, '', '', 1, 0, '', 1)"_s);
        int row = 0;
        for (int xmid : projects) {
            m_db->exec(u"INSERT INTO xmqx (id, xmid, zhid, zh, xjgc, xgdj, cwgn, sortid, fwid) "
                       "VALUES (:id, :x, 77, 'keeper', -1, -1, -1, :id, 1)"_s,
                       {{u"id"_s, ++row}, {u"x"_s, xmid}});
        }
        // Only zhid, zh and qslb are changed here, so the open project stays project 1 from the
        // fixture, which the refusal test checks after each step.
        m_s->zhid = u"77"_s;
        m_s->zh = u"keeper"_s;
        m_s->qslb = 5;
    }

    QJsonObject run(const QString& json)
    {
        // Malformed JSON text yields an empty object, which is why the steps are written as raw
        // string literals.
        return runOperation(*m_s, m_prompt, QJsonDocument::fromJson(json.toUtf8()).object());
    }

    QString pdf(const QString& name) const { return QDir(m_tdb->home()).filePath(name); }
};

// The visibility keys granted in the project test, so refusals there come from project scope and
// not from a missing right.
const QStringList kReadKeys = {u"mifckc"_s, u"mifcd"_s, u"munview"_s, u"mifczy"_s};

TEST_F(ScriptAccessTest, AnOperatorOutsideAProjectIsRefusedEveryOperationThatNamesIt)
{
    signInOperator(kReadKeys, true, {1});
    // Each step names project 2, warehouse 2 inside project 1, a document of project 2, or the
    // missing project 99.
    const QString refused[] = {
        uR"({"op": "stock.rows", "args": {"ssgc": 2}})"_s,
        uR"({"op": "stock.rows", "args": {"ssgc": 1, "ssck": 2}})"_s,
        uR"({"op": "stock.documentLines", "args": {"code": "0B01IN202608270001"}})"_s,
        uR"({"op": "report.pdf", "args": {"name": "库存表", "project": 2, "file": "%1"}})"_s.arg(pdf(u"r.pdf"_s)),
        uR"({"op": "catalogue.mixratio.list", "args": {"ssgc": 2}})"_s,
        uR"({"op": "numbering.next", "args": {"table": "materin", "ssgc": 2, "ssck": 2}})"_s,
        uR"({"op": "payee.list", "args": {"xmid": 2, "type": 1}})"_s,
        uR"({"op": "project.update", "args": {"xmid": 2}})"_s,
        uR"({"op": "operator.setProjectOperators", "args": {"xmid": 2, "operators": []}})"_s,
        uR"({"op": "stock.saveReceipt", "args": {"ssgc": 2, "lines": [{"clid": "101", "sl": 1, "sum1": 1}]}})"_s,
        uR"({"op": "stock.rows", "args": {"ssgc": 99}})"_s,
        uR"({"op": "site.movementDetail", "args": {"ssgc": 2}})"_s,
        uR"({"op": "site.drawRecord", "args": {"ssgc": 2, "kind": "DL", "gysid": 5, "flid": 7}})"_s,
        uR"({"op": "site.saveIssueList", "args": {"ssgc": 2, "ygid": 1, "bmid": 1, "lines": []}})"_s,
    };
    for (const QString& step : refused) {
        SCOPED_TRACE(step.toStdString());
        const QJsonObject r = run(step);
        EXPECT_FALSE(r.value(u"ok"_s).toBool()) << QJsonDocument(r).toJson().toStdString();
        // The open project is left as it was.
        EXPECT_EQ(m_s->project.ssgc, 1);
        EXPECT_EQ(m_s->project.ssck, 1);
    }
    EXPECT_FALSE(QFile::exists(pdf(u"r.pdf"_s)));
    // The refused saveReceipt for project 2 added no line: materin still holds the fixture's two.
    EXPECT_EQ(count(u"materin"_s), 2);

    // Its own project reads as before.
    QJsonObject r = run(uR"({"op": "stock.documentLines", "args": {"code": "0A01IN202608270001"}})"_s);
    EXPECT_TRUE(r.value(u"ok"_s).toBool()) << QJsonDocument(r).toJson().toStdString();
    // Exactly the one line of project 1's receipt comes back.
    EXPECT_EQ(r.value(u"result"_s).toArray().size(), 1);
    r = run(uR"({"op": "stock.rows", "args": {"ssgc": 1}})"_s);
    EXPECT_TRUE(r.value(u"ok"_s).toBool()) << QJsonDocument(r).toJson().toStdString();
}

TEST_F(ScriptAccessTest, ReadsNeedTheVisibilityRightOfTheirWindow)
{
    // No keys, no project limit and no projects, so each refusal can only come from the missing
    // visibility right, whose message kNoRightMessage must be among the messages.
    signInOperator({}, false, {});
    const QString steps[] = {
        uR"({"op": "stock.rows", "args": {"ssgc": 1}})"_s,
        uR"({"op": "stock.documentLines", "args": {"code": "0A01IN202608270001"}})"_s,
        uR"({"op": "operator.list", "args": {}})"_s,
        uR"({"op": "site.movementDetail", "args": {"ssgc": 1}})"_s,
        uR"({"op": "site.inspectionLines", "args": {"ssgc": 1}})"_s,
        uR"({"op": "site.drawRecord", "args": {"ssgc": 1, "kind": "GC", "gysid": 5}})"_s,
        uR"({"op": "report.pdf", "args": {"name": "库存表", "file": "%1"}})"_s.arg(pdf(u"r.pdf"_s)),
    };
    for (const QString& step : steps) {
        SCOPED_TRACE(step.toStdString());
        const QJsonObject r = run(step);
        EXPECT_FALSE(r.value(u"ok"_s).toBool());
        EXPECT_TRUE(r.value(u"messages"_s).toArray().contains(kNoRightMessage))
            << QJsonDocument(r).toJson().toStdString();
    }
    EXPECT_FALSE(QFile::exists(pdf(u"r.pdf"_s)));
}

TEST_F(ScriptAccessTest, AReportIsNeverWrittenOverTheProgramsOwnFiles)
{
    // This test keeps the fixture's own session and does not call signInOperator.
    const QString home = m_tdb->home();
    // login.ini and the .lmk file are created empty so that they exist as targets; for a target
    // that does not exist, before records an empty byte array.
    QFile(QDir(home).filePath(u"login.ini"_s)).open(QIODevice::WriteOnly);
    QFile(QDir(home).filePath(u"默认.lmk"_s)).open(QIODevice::WriteOnly);
    // SET.INI and sub/../set.ini name set.ini by another spelling, so the refusal must not depend
    // on the literal path text.
    QStringList targets = {QDir(home).filePath(u"set.ini"_s),   QDir(home).filePath(u"SET.INI"_s),
                           QDir(home).filePath(u"login.ini"_s), QDir(home).filePath(u"reg.ini"_s),
                           QDir(home).filePath(u"默认.lmk"_s),  QDir(home).filePath(u"sub/../set.ini"_s)};
    // A link elsewhere that points at set.ini.
    const QString link = QDir(home).filePath(u"out/link.pdf"_s);
    QDir(home).mkpath(u"out"_s);
    // A link under out/ that points at set.ini, so writing the link would overwrite set.ini.
    QFile::link(QDir(home).filePath(u"set.ini"_s), link);
    targets << link;
    if (m_db->engine() == Engine::Sqlite)
        targets << m_db->params().file << m_db->params().file + u"-wal"_s;

    QHash<QString, QByteArray> before;
    for (const QString& t : targets) {
        QFile f(t);
        before.insert(t, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    for (const QString& t : targets) {
        SCOPED_TRACE(t.toStdString());
        const QJsonObject r = run(uR"({"op": "report.pdf", "args": {"name": "库存表", "file": "%1"}})"_s.arg(t));
        EXPECT_FALSE(r.value(u"ok"_s).toBool());
        // The first message must be the refusal for the program's own files, not some other write
        // error.
        EXPECT_TRUE(r.value(u"messages"_s).toArray().at(0).toString().startsWith(u"不能写入程序自己的文件"_s))
            << QJsonDocument(r).toJson().toStdString();
    }
    for (const QString& t : targets) {
        QFile f(t);
        // Every target keeps the exact bytes it had before the steps ran.
        EXPECT_EQ(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), before.value(t)) << t.toStdString();
    }
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) FROM materin"_s).toInt(), 2);

    // A folder that cannot be written is an error, and no file is left behind.
    const QJsonObject r = run(uR"({"op": "report.pdf", "args": {"name": "库存表", "file": "%1"}})"_s.arg(
        QDir(home).filePath(u"none/r.pdf"_s)));
    EXPECT_FALSE(r.value(u"ok"_s).toBool());
    EXPECT_FALSE(QFile::exists(QDir(home).filePath(u"none/r.pdf"_s)));
}

TEST_F(ScriptAccessTest, OpeningAMissingProjectSaysWhy)
{
    // Runs in the fixture's session; the reason names the requested id.
    const QJsonObject r = run(uR"({"op": "project.open", "args": {"xmid": 99}})"_s);
    EXPECT_FALSE(r.value(u"ok"_s).toBool());
    EXPECT_EQ(r.value(u"result"_s).toObject().value(u"reason"_s).toString(), u"没有这个工程: 99"_s);
}

} // namespace
} // namespace clgl::test
