#include "session/Numbering.h"
#include "support/TestDatabase.h"

namespace clgl::test {

class NumberingTest : public DbTest {
protected:
    void openProject(const QString& ssgc, int ssck, const QString& djsb, const QString& mbid = QStringLiteral("1"))
    {
        m_s->ssgc = ssgc;
        m_s->ssck = ssck;
        m_s->djsb = djsb;
        m_s->mbid = mbid;
    }
    void addReceipt(const QString& code, int xh, const QDate& day, int ssgc, int ssck)
    {
        m_db->exec(QStringLiteral("INSERT INTO materin (code, xh, djdate, ssgc, ssck) VALUES (:c, :x, :d, :g, :k)"),
                   {{QStringLiteral("c"), code},
                    {QStringLiteral("x"), xh},
                    {QStringLiteral("d"), m_db->dialect().dateValue(day)},
                    {QStringLiteral("g"), ssgc},
                    {QStringLiteral("k"), ssck}});
    }
};

TEST_F(NumberingTest, DocumentNumbersCarryPrefixKindDateAndDailySequence)
{
    openProject(QStringLiteral("1"), 1, QStringLiteral("0A01"));
    DocNumber first = newdjh(*m_s, QStringLiteral("materin"));
    EXPECT_EQ(first.seqNo, 1);
    EXPECT_EQ(first.docNo, QStringLiteral("0A01IN202608270001"));
    EXPECT_EQ(first.docNo.size(), 18);
    EXPECT_EQ(first.docNo.mid(4, 2), QStringLiteral("IN"));

    addReceipt(first.docNo, 1, m_clock.today(), 1, 1);
    addReceipt(first.docNo, 2, m_clock.today(), 1, 1); // the sequence counts documents' xh, not lines
    EXPECT_EQ(newdjh(*m_s, QStringLiteral("materin")).docNo, QStringLiteral("0A01IN202608270003"));

    // separate per kind, project, warehouse and day
    EXPECT_EQ(newdjh(*m_s, QStringLiteral("materout")).docNo, QStringLiteral("0A01OU202608270001"));
    openProject(QStringLiteral("2"), 1, QStringLiteral("0B02"));
    EXPECT_EQ(newdjh(*m_s, QStringLiteral("materin")).seqNo, 1);
    openProject(QStringLiteral("1"), 2, QStringLiteral("0A01"));
    EXPECT_EQ(newdjh(*m_s, QStringLiteral("materin")).seqNo, 1);
    openProject(QStringLiteral("1"), 1, QStringLiteral("0A01"));
    m_clock.set(QDate(2026, 8, 28));
    EXPECT_EQ(newdjh(*m_s, QStringLiteral("materin")).docNo, QStringLiteral("0A01IN202608280001"));
    EXPECT_TRUE(m_prompt.texts().isEmpty());
}

TEST_F(NumberingTest, EveryKindHasItsCode)
{
    openProject(QStringLiteral("1"), 1, QStringLiteral("0007"));
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("materys"), QStringLiteral("YS")}, {QStringLiteral("matercg"), QStringLiteral("CG")},
        {QStringLiteral("materin"), QStringLiteral("IN")}, {QStringLiteral("materout"), QStringLiteral("OU")},
        {QStringLiteral("materre"), QStringLiteral("RE")}, {QStringLiteral("materdy"), QStringLiteral("DY")},
        {QStringLiteral("materfl"), QStringLiteral("FL")}, {QStringLiteral("dljlgc"), QStringLiteral("GC")},
        {QStringLiteral("dljl"), QStringLiteral("DL")},    {QStringLiteral("materall"), QStringLiteral("AL")},
        {QStringLiteral("materth"), QStringLiteral("TH")}, {QStringLiteral("materio"), QStringLiteral("IO")},
        {QStringLiteral("materle"), QStringLiteral("LE")},
    };
    for (const auto& [table, code] : cases) {
        SCOPED_TRACE(table.toStdString());
        const DocNumber n = newdjh(*m_s, table);
        EXPECT_EQ(n.docNo, QStringLiteral("0007") + code + QStringLiteral("202608270001"));
    }
}

TEST_F(NumberingTest, OverflowWarnsAndGivesNoNumber)
{
    openProject(QStringLiteral("1"), 1, QStringLiteral("0A01"));
    addReceipt(QStringLiteral("X"), 9999, m_clock.today(), 1, 1);
    const DocNumber n = newdjh(*m_s, QStringLiteral("materin"));
    EXPECT_FALSE(n.ok());
    EXPECT_TRUE(n.docNo.isEmpty());
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("数据溢出!")});
}

TEST_F(NumberingTest, NextIdAndCodeExists)
{
    EXPECT_EQ(nextid(*m_db, QStringLiteral("xmid"), QStringLiteral("xmb")), QStringLiteral("1"));
    m_db->exec(
        QStringLiteral("INSERT INTO material (id, pid, name, mbid) VALUES ('9', '-1', 'a', 7), ('10', '-1', 'b', 7)"));
    // text ids compare as numbers: "10" comes after "9"
    EXPECT_EQ(nextid(*m_db, QStringLiteral("id"), QStringLiteral("material")), QStringLiteral("11"));
    EXPECT_FALSE(codeexists(*m_db, QStringLiteral("materin"), QStringLiteral("0A01IN202608270001")));
    addReceipt(QStringLiteral("0A01IN202608270001"), 1, m_clock.today(), 1, 1);
    EXPECT_TRUE(codeexists(*m_db, QStringLiteral("materin"), QStringLiteral("0A01IN202608270001")));
    EXPECT_THROW(nextid(*m_db, QStringLiteral("id"), QStringLiteral("no_such_table")), DbError);
    EXPECT_THROW(nextid(*m_db, QStringLiteral("id; drop table stqx"), QStringLiteral("material")), DbError);
}

TEST_F(NumberingTest, MaterialIds)
{
    openProject(QStringLiteral("1"), 1, QStringLiteral("0A01"), QStringLiteral("5"));
    auto add = [&](const QString& id, int mbid) {
        m_db->exec(QStringLiteral("INSERT INTO materialx (id, pid, name, mbid) VALUES (:id, '-1', 'x', :m)"),
                   {{QStringLiteral("id"), id}, {QStringLiteral("m"), mbid}});
    };
    EXPECT_EQ(newclbm(*m_s).value_or(QString()), QStringLiteral("bc0001001"));
    add(QStringLiteral("bc0001001"), 5);
    EXPECT_EQ(newclbm(*m_s).value_or(QString()), QStringLiteral("bc0001002"));
    add(QStringLiteral("bc0000999"), 5); // added later but smaller: the largest number counts
    add(QStringLiteral("bc0001010"), 6);
    EXPECT_EQ(newclbm(*m_s).value_or(QString()), QStringLiteral("bc0001011"));

    m_s->mbid = QStringLiteral("1");
    add(QStringLiteral("99999"), 1);
    EXPECT_EQ(newclbm(*m_s).value_or(QString()), QStringLiteral("100000"));

    m_s->mbid = QStringLiteral("5");
    add(QStringLiteral("bc9999999"), 5);
    EXPECT_FALSE(newclbm(*m_s).has_value());
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("数据溢出"));
}

} // namespace clgl::test
