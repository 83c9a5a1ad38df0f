/*
 * Checks how document and material numbers are derived from the open session's project, warehouse
 * and template. newdjh builds a document number from a prefix, a kind code, the day and a per-day
 * sequence, and drawDocNumber does the same while skipping codes that rows already hold. nextid
 * and codeexists look tables up directly, and newclbm derives the next material id. Each test
 * first sets the session's project fields with openProject, then seeds rows straight into the
 * tables so the numbering reads them as if they had been saved earlier. Overflow cases expect no
 * number and one prompt.
 */
#include "session/Numbering.h"
#include "documents/DocumentSave.h"
#include "support/TestDatabase.h"

using namespace Qt::StringLiterals;

namespace clgl::test {

class NumberingTest : public DbTest {
protected:
    // Writes the fields the numbering reads into the session's project; a test switches project,
    // warehouse or prefix midway by calling it again.
    void openProject(ProjectId ssgc, WarehouseId ssck, const QString& djsb, TemplateId mbid = 1)
    {
        m_s->project.ssgc = ssgc;
        m_s->project.ssck = ssck;
        m_s->project.djsb = djsb;
        m_s->project.mbid = mbid;
    }
    // Inserts a receipt row directly, bypassing any save; the day goes through the dialect's
    // dateValue so the same row fits each backend's date column.
    void addReceipt(const QString& code, int xh, const QDate& day, int ssgc, int ssck)
    {
        m_db->exec(
            u"INSERT INTO materin (code, xh, djdate, ssgc, ssck) VALUES (:c, :x, :d, :g, :k)"_s,
            {{u"c"_s, code}, {u"x"_s, xh}, {u"d"_s, m_db->dialect().dateValue(day)}, {u"g"_s, ssgc}, {u"k"_s, ssck}});
    }
};

TEST_F(NumberingTest, DocumentNumbersCarryPrefixKindDateAndDailySequence)
{
    openProject(1, 1, u"0A01"_s);
    DocNumber first = newdjh(*m_s, u"materin"_s);
    EXPECT_EQ(first.seqNo, 1);
    // Eighteen characters: the four-character prefix, a two-letter kind code, the day as eight
    // digits and a four-digit zero-padded sequence, so 4 + 2 + 8 + 4 = 18.
    EXPECT_EQ(first.docNo, u"0A01IN202608270001"_s);
    EXPECT_EQ(first.docNo.size(), 18);
    EXPECT_EQ(first.docNo.mid(4, 2), u"IN"_s);

    addReceipt(first.docNo, 1, m_clock.today(), 1, 1);
    addReceipt(first.docNo, 2, m_clock.today(), 1, 1); // the sequence counts documents' xh, not lines
    // The day's highest xh is 2, so the next sequence is 3 even though only one document number is
    // in use.
    EXPECT_EQ(newdjh(*m_s, u"materin"_s).docNo, u"0A01IN202608270003"_s);

    // separate per kind, project, warehouse and day
    EXPECT_EQ(newdjh(*m_s, u"materout"_s).docNo, u"0A01OU202608270001"_s);
    // The seeded rows belong to project 1 and warehouse 1, so another project or another warehouse
    // starts again at 1, and so does the next day.
    openProject(2, 1, u"0B02"_s);
    EXPECT_EQ(newdjh(*m_s, u"materin"_s).seqNo, 1);
    openProject(1, 2, u"0A01"_s);
    EXPECT_EQ(newdjh(*m_s, u"materin"_s).seqNo, 1);
    openProject(1, 1, u"0A01"_s);
    m_clock.set(QDate(2026, 8, 28));
    EXPECT_EQ(newdjh(*m_s, u"materin"_s).docNo, u"0A01IN202608280001"_s);
    // Ordinary numbering shows no prompt.
    EXPECT_TRUE(m_prompt.texts().isEmpty());
}

TEST_F(NumberingTest, EveryKindHasItsCode)
{
    openProject(1, 1, u"0007"_s);
    // None of these tables holds rows, so every number ends in sequence 0001 and only the kind
    // code differs.
    const std::vector<std::pair<QString, QString>> cases = {
        {u"materys"_s, u"YS"_s}, {u"matercg"_s, u"CG"_s},  {u"materin"_s, u"IN"_s}, {u"materout"_s, u"OU"_s},
        {u"materre"_s, u"RE"_s}, {u"materdy"_s, u"DY"_s},  {u"materfl"_s, u"FL"_s}, {u"dljlgc"_s, u"GC"_s},
        {u"dljl"_s, u"DL"_s},    {u"materall"_s, u"AL"_s}, {u"materth"_s, u"TH"_s}, {u"materio"_s, u"IO"_s},
        {u"materle"_s, u"LE"_s},
    };
    for (const auto& [table, code] : cases) {
        SCOPED_TRACE(table.toStdString());
        const DocNumber n = newdjh(*m_s, table);
        EXPECT_EQ(n.docNo, u"0007"_s + code + u"202608270001"_s);
    }
}

TEST_F(NumberingTest, OverflowWarnsAndGivesNoNumber)
{
    openProject(1, 1, u"0A01"_s);
    // An xh of 9999 is the largest four-digit sequence, so the next one would need five digits;
    // the row's code plays no part.
    addReceipt(u"X"_s, 9999, m_clock.today(), 1, 1);
    const DocNumber n = newdjh(*m_s, u"materin"_s);
    EXPECT_FALSE(n.ok());
    EXPECT_TRUE(n.docNo.isEmpty());
    EXPECT_EQ(m_prompt.texts(), QStringList{u"数据溢出!"_s});
}

// The number a save draws: after the day's last one of its project and warehouse, past numbers that other
// documents hold already (a warehouse or day of the same prefix), never past 9999.
TEST_F(NumberingTest, DrawnNumberSkipsTakenOnes)
{
    openProject(1, 1, u"0A01"_s);
    const QString day = u"0A01IN20260827"_s;
    // seq is the sequence written into the row's code, xh the stored xh, ssck its warehouse and
    // dayOffset its date relative to today; seq and xh can differ, so a case shows which of the
    // two the draw reads.
    struct Held {
        int seq, xh, ssck;
        int dayOffset = 0;
    };
    struct Case {
        const char* name;
        std::vector<Held> held;
        int expected; // 0 = overflow
    };
    // In "the next two held" the day's last xh in warehouse 1 is 2, so 3 is tried, but code 0003
    // is held there and 0004 by warehouse 2, giving 5. In "held by another day's document" the xh
    // of 7 is ignored because the row is dated yesterday, yet its code still takes 1.
    const std::vector<Case> cases = {
        {"first of the day", {}, 1},
        {"after the day's last", {{1, 1, 1}, {2, 2, 1}}, 3},
        {"the next held in another warehouse", {{1, 1, 2}}, 2},
        {"the next two held", {{3, 2, 1}, {4, 1, 2}}, 5},
        {"held by another day's document", {{1, 7, 1, -1}}, 2},
        {"past 9999", {{9999, 9999, 1}}, 0},
        {"the last free one held", {{9998, 9998, 1}, {9999, 1, 2}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty table and no prompts, so rows and messages from one case
        // cannot leak into the next.
        m_db->exec(u"DELETE FROM materin"_s);
        m_prompt.clear();
        for (const Held& h : c.held)
            addReceipt(day + u"%1"_s.arg(h.seq, 4, 10, QLatin1Char('0')), h.xh, m_clock.today().addDays(h.dayOffset), 1,
                       h.ssck);
        // The draw runs inside an open transaction, as it does during a save.
        Transaction tx(*m_db);
        const DocNumber n = drawDocNumber(*m_s, u"materin"_s);
        EXPECT_EQ(n.seqNo, c.expected);
        EXPECT_EQ(n.docNo, c.expected ? day + u"%1"_s.arg(c.expected, 4, 10, QLatin1Char('0')) : QString());
        EXPECT_EQ(m_prompt.texts(), c.expected ? QStringList() : QStringList{u"数据溢出!"_s});
    }
}

TEST_F(NumberingTest, NextIdAndCodeExists)
{
    EXPECT_EQ(nextid(*m_db, u"xmid"_s, u"xmb"_s), u"1"_s);
    m_db->exec(u"INSERT INTO material (id, pid, name, mbid) VALUES ('9', '-1', 'a', 7), ('10', '-1', 'b', 7)"_s);
    // text ids compare as numbers: "10" comes after "9"
    EXPECT_EQ(nextid(*m_db, u"id"_s, u"material"_s), u"11"_s);
    EXPECT_FALSE(codeexists(*m_db, u"materin"_s, u"0A01IN202608270001"_s));
    addReceipt(u"0A01IN202608270001"_s, 1, m_clock.today(), 1, 1);
    EXPECT_TRUE(codeexists(*m_db, u"materin"_s, u"0A01IN202608270001"_s));
    EXPECT_THROW(nextid(*m_db, u"id"_s, u"no_such_table"_s), DbError);
    EXPECT_THROW(nextid(*m_db, u"id; drop table stqx"_s, u"material"_s), DbError);
}

TEST_F(NumberingTest, MaterialIds)
{
    openProject(1, 1, u"0A01"_s, 5);
    auto add = [&](const QString& id, int mbid) {
        m_db->exec(u"INSERT INTO materialx (id, pid, name, mbid) VALUES (:id, '-1', 'x', :m)"_s,
                   {{u"id"_s, id}, {u"m"_s, mbid}});
    };
    EXPECT_EQ(newclbm(*m_s).value_or(QString()), u"bc0001001"_s);
    add(u"bc0001001"_s, 5);
    EXPECT_EQ(newclbm(*m_s).value_or(QString()), u"bc0001002"_s);
    add(u"bc0000999"_s, 5); // added later but smaller: the largest number counts
    // This row belongs to template 6 yet still raises the next id to 1011, so the largest matching
    // id counts across templates.
    add(u"bc0001010"_s, 6);
    EXPECT_EQ(newclbm(*m_s).value_or(QString()), u"bc0001011"_s);

    m_s->project.mbid = 1;
    add(u"99999"_s, 1);
    // Without a prefix the id grows in length: 99999 + 1 gives 100000.
    EXPECT_EQ(newclbm(*m_s).value_or(QString()), u"100000"_s);

    m_s->project.mbid = 5;
    add(u"bc9999999"_s, 5);
    // After bc9999999 the next id would need an eighth digit, so no id is given and the overflow
    // prompt is the last text shown.
    EXPECT_FALSE(newclbm(*m_s).has_value());
    EXPECT_EQ(m_prompt.lastText(), u"数据溢出"_s);
}

} // namespace clgl::test
