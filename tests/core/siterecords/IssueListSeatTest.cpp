// Two seats issuing against the same inspection lines at once, through the scripting entry of clgl-admin.
#include "SiteFixture.h"
#include "core/script/ScriptParties.h"
#include "support/Seats.h"

#include "db/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <memory>

namespace clgl::test {

// SetUp calls addScriptParties on the database the seats open, after SiteTest::SetUp has built the
// materials and categories.
class IssueListSeatTest : public SiteTest {
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        addScriptParties(*m_db);
    }

    // Starts a seat process on the test database's home, running the given JSON script under the
    // name site-seat0, site-seat1 and so on; the caller owns the process.
    std::unique_ptr<QProcess> startSeat(const QJsonArray& script, int n)
    {
        return test::startSeat(m_tdb->home(), script, u"site-seat%1"_s.arg(n));
    }
};

TEST_F(IssueListSeatTest, TwoSeatsIssuingAtOnceNeverExceedTheInspectedQuantity)
{
    // Two inspection lines of 10 and 7.5; each seat tries twelve lists of 1.5 of each line.
    const QString dy = inspect({{u"101"_s, 10, 4200}, {u"102"_s, 7.5, 712.5}});
    const int seats = 2, lists = 12;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int n = 0; n < seats; ++n) {
        QJsonArray script;
        for (int i = 0; i < lists; ++i) {
            QJsonArray lines;
            for (int dyh : {1, 2})
                lines.append(QJsonObject{{u"dydh"_s, dy}, {u"dyid"_s, dyh}, {u"sl"_s, 1.5}});
            script.append(QJsonObject{{u"op"_s, u"site.saveIssueList"_s},
                                      {u"args"_s, QJsonObject{{u"ssgc"_s, 1},
                                                              {u"llr"_s, u"张三"_s},
                                                              {u"llbm"_s, u"一工区"_s},
                                                              {u"ygid"_s, 3},
                                                              {u"bmid"_s, 2},
                                                              {u"lines"_s, lines}}}});
        }
        // Both seats are started before either is waited on, so their saves overlap on the same
        // inspection lines.
        procs.push_back(startSeat(script, n));
    }
    int saved = 0, refused = 0;
    for (auto& p : procs) {
        ASSERT_TRUE(p->waitForFinished(300000));
        ASSERT_EQ(p->exitStatus(), QProcess::NormalExit) << p->readAllStandardError().toStdString();
        int steps = 0;
        // Each non-empty output line is the JSON result of one script step, so their count must
        // equal the number of lists.
        for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            ++steps;
            const QJsonObject r = QJsonDocument::fromJson(line).object();
            ASSERT_TRUE(r.value(u"result"_s).isObject()) << line.toStdString();
            if (r.value(u"ok"_s).toBool()) {
                ++saved;
            } else {
                ++refused;
                // A refused step's last message is the per-line maximum prompt, not some other
                // error.
                const QString msg = r.value(u"messages"_s).toArray().last().toString();
                EXPECT_TRUE(msg.startsWith(u"该项材料的最大发料值为"_s)) << msg.toStdString();
            }
        }
        EXPECT_EQ(steps, lists);
    }
    // 7.5 / 1.5 = 5 lists fit the second line (and so the first); the rest are refused whole.
    EXPECT_EQ(saved, 5);
    EXPECT_EQ(refused, seats * lists - 5);
    // The sum over both seats must stay within the inspected quantity of each line; 1e-9 absorbs
    // floating-point error in the sum.
    for (const auto& [dyh, inspected] : {std::pair{1, 10.0}, std::pair{2, 7.5}}) {
        const double issued = m_db->scalar(u"SELECT COALESCE(SUM(sl), 0) FROM materfl WHERE dydh = :c AND dyid = :d"_s,
                                           {{u"c"_s, dy}, {u"d"_s, dyh}})
                                  .toDouble();
        EXPECT_LE(issued, inspected + 1e-9) << dyh;
    }
    // There are no duplicate line ids, and exactly five distinct codes, one per saved list, so the
    // two seats never shared a number.
    EXPECT_EQ(m_db->scalar(u"SELECT count(*) - count(DISTINCT id) FROM materfl"_s).toInt(), 0);
    EXPECT_EQ(m_db->scalar(u"SELECT count(DISTINCT code) FROM materfl"_s).toInt(), 5);
}

} // namespace clgl::test
