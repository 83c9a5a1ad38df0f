// Two processes returning the same rental line at once, through the scripting entry of clgl-admin.
#include "RentalFixture.h"

#include "support/Seats.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <memory>

namespace clgl::test {

TEST_F(RentalTest, TwoSeatsReturningTheSameLineNeverReturnMoreThanWasLeased)
{
    const QString code = saveLeased(kLeaseIn, {leaseLine(u"101"_s, u"10"_s)});
    // Each of 2 seats tries 8 returns of 0.5 plus 0.5 lost, 16 units against the 10 leased, so
    // exactly 10 can succeed whatever the interleaving.
    const int seats = 2, returns = 8;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int n = 0; n < seats; ++n) {
        QJsonArray script;
        for (int d = 0; d < returns; ++d) {
            const QJsonArray lines{QJsonObject{{u"name"_s, u"水泥"_s},
                                               {u"clid"_s, u"101"_s},
                                               {u"zldh"_s, code},
                                               {u"zlh"_s, 1},
                                               {u"ghsl"_s, 0.5},
                                               {u"shsl"_s, 0.5},
                                               {u"ghr"_s, u"李四"_s},
                                               {u"ondate"_s, u"2026-8-5"_s},
                                               {u"ghje"_s, 7.5}}};
            script.append(QJsonObject{{u"op"_s, u"rental.saveReturn"_s},
                                      {u"answers"_s, QJsonArray{false}},
                                      {u"args"_s, QJsonObject{{u"ssgc"_s, 1}, {u"lines"_s, lines}}}});
        }
        // startSeat runs a separate process on the same test database, named per seat and given
        // its script of operations.
        auto p = startSeat(m_tdb->home(), script, u"seat%1"_s.arg(n));
        procs.push_back(std::move(p));
    }
    int saved = 0;
    for (auto& p : procs) {
        // Waits up to 300000 ms for each process. Each non-empty line of its output is the JSON
        // result of one operation.
        ASSERT_TRUE(p->waitForFinished(300000));
        for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            const QJsonObject r = QJsonDocument::fromJson(line).object();
            if (r.value(u"ok"_s).toBool()) {
                ++saved;
            } else {
                // Every refusal is the quantity check, never a database failure.
                EXPECT_EQ(r.value(u"messages"_s).toArray().last().toString(), u"归还数量大于剩余数量"_s)
                    << line.toStdString();
            }
        }
    }
    // Ten saved returns of 1 each account for exactly the 10 leased. Ten distinct return numbers
    // show that no two saves shared a number, and no return's balance went below 0.
    EXPECT_EQ(saved, 10);
    EXPECT_EQ(yhsl(code), 10);
    EXPECT_EQ(sysl(code), 0);
    EXPECT_EQ(zt(code), 1);
    EXPECT_EQ(m_db->scalar(u"SELECT sum(ghsl + shsl) FROM materle WHERE zldh = :c"_s, {{u"c"_s, code}}).toDouble(), 10);
    EXPECT_EQ(column(u"SELECT count(DISTINCT code) FROM materle"_s), QStringList{u"10"_s});
    EXPECT_EQ(m_db->scalar(u"SELECT min(sysl) FROM materle"_s).toDouble(), 0);
}

} // namespace clgl::test
