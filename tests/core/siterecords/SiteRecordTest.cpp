// Arrival records and inspections: drawing their lines from receipts, saving, opening, voiding, deleting,
// and the booked amount of an inspection line.
#include "SiteFixture.h"

#include "db/Database.h"
#include "session/Rights.h"

namespace clgl::test {

namespace {

// Every receipt and every draw period in this file is placed around this day. The records
// themselves are dated a week later, on 2026-08-27.
const QDate kDay(2026, 8, 20);

// Builds a record for supplier 5 in class flid, which defaults to 7, holding the given lines. Its
// ondate of 2026-08-27 supplies the date part of the saved number, so the first save of the day
// becomes 0A01 + kind code + 202608270001.
SiteRecord record(const std::vector<RecordLine>& lines, const QString& flid = u"7"_s)
{
    SiteRecord r;
    r.ondate = QDate(2026, 8, 27);
    r.supp = u"青山建材"_s;
    r.gysid = u"5"_s;
    r.date1 = kDay;
    r.date2 = kDay;
    r.flmc = u"水泥类"_s;
    r.flid = flid;
    r.dyr = u"李工"_s;
    r.note = u"首批"_s;
    r.lines = lines;
    return r;
}

} // namespace

class SiteRecordTest : public SiteTest {
protected:
    // Flattens each drawn line to "clid sl date" so that a case compares a single list. When the
    // draw returns nothing, the result is one "refused: " entry holding the last prompt text, so
    // draws and refusals share one expected column.
    QStringList drawn(RecordKind k, const DrawQuery& q)
    {
        const auto lines = drawRecordLines(*m_s, k, q);
        if (!lines)
            return {u"refused: "_s + m_prompt.lastText()};
        QStringList out;
        for (const RecordLine& l : *lines)
            out << l.clid + u' ' + l.sl + u' ' + l.date;
        return out;
    }
};

// Supplier 5 receives 101 on three days (10, 12 and 8), 102 with 3 and 201 of steel class 2 with
// 2.5. Supplier 6 receives 103. A voided receipt and a material unknown to the template are added
// as distractors.
TEST_F(SiteRecordTest, LinesAreDrawnFromTheReceiptsOfTheSupplierClassAndPeriod)
{
    receive(u"101"_s, 10, 420, kDay.addDays(-1));
    receive(u"101"_s, 12, 420, kDay);
    receive(u"102"_s, 3, 95, kDay);
    // The sixth argument makes supplier 6 the source of this receipt, so only the "other supplier"
    // case draws it.
    receive(u"103"_s, 4, 128, kDay, 6); // another supplier
    receive(u"201"_s, 2.5, 4100, kDay);
    receive(u"101"_s, 8, 420, kDay.addDays(1));
    // A voided receipt is never drawn.
    const QString voided = receive(u"102"_s, 99, 95, kDay);
    // Flags the receipt as voided directly in the table. The first case therefore lists 102 with
    // 3, not 99.
    m_db->exec(u"UPDATE materin SET zf = 1 WHERE code = :c"_s, {{u"c"_s, voided}});
    // Nor a receipt of a material the project's template does not know.
    m_db->exec(u"INSERT INTO materin (code, clh, xh, ondate, name, dw, sl, clid, ssgc, ssck, zf, sum1, sum2, gysid) "
               "VALUES ('X', 1, 1, :d, '外来', '吨', 1, '999', 1, 1, 0, 1, 1, 5)"_s,
               {{u"d"_s, m_db->dialect().dateValue(kDay)}});

    // what labels the trace, kind picks the record type, and q holds supplier, class, start and
    // end. expected holds the flattened lines or a single refusal entry.
    struct Case {
        const char* what;
        RecordKind kind;
        DrawQuery q;
        QStringList expected;
    };
    // The three-day case expects 10 from the day before first and 8 from the day after last,
    // following receipt order. The steel case names class 7 and still gets only the class 2
    // receipt. The last case shows that, for steel, an empty class does not prompt for a class;
    // the reversed dates give the refusal.
    const Case cases[] = {
        {"one day, non-steel class",
         RecordKind::Arrival,
         {u"5"_s, u"7"_s, kDay, kDay},
         {u"101 12 2026-8-20"_s, u"102 3 2026-8-20"_s}},
        {"three days, in receipt order",
         RecordKind::Arrival,
         {u"5"_s, u"7"_s, kDay.addDays(-1), kDay.addDays(1)},
         {u"101 10 2026-8-19"_s, u"101 12 2026-8-20"_s, u"102 3 2026-8-20"_s, u"101 8 2026-8-21"_s}},
        {"steel draws class 2 only, whatever class is named",
         RecordKind::Steel,
         {u"5"_s, u"7"_s, kDay, kDay},
         {u"201 2.5 2026-8-20"_s}},
        {"the other supplier", RecordKind::Inspection, {u"6"_s, u"7"_s, kDay, kDay}, {u"103 4 2026-8-20"_s}},
        {"inspections offer the steel class too",
         RecordKind::Inspection,
         {u"5"_s, u"2"_s, kDay, kDay},
         {u"201 2.5 2026-8-20"_s}},
        {"no supplier", RecordKind::Arrival, {u""_s, u"7"_s, kDay, kDay}, {u"refused: 请选择供货单位"_s}},
        {"no class", RecordKind::Arrival, {u"5"_s, u""_s, kDay, kDay}, {u"refused: 请选择材料类别"_s}},
        {"the steel class in a non-steel record",
         RecordKind::Arrival,
         {u"5"_s, u"2"_s, kDay, kDay},
         {u"refused: 请选择材料类别"_s}},
        {"no class for an inspection",
         RecordKind::Inspection,
         {u"5"_s, u""_s, kDay, kDay},
         {u"refused: 请选择点验的材料类别"_s}},
        {"end before start",
         RecordKind::Steel,
         {u"5"_s, u""_s, kDay, kDay.addDays(-1)},
         {u"refused: 起始日期小于截止日期"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared so that a refusal is compared against the prompt of this case only.
        m_prompt.clear();
        EXPECT_EQ(drawn(c.kind, c.q), c.expected);
    }
    // An inspection's booked amount starts as the receipt amount.
    const auto lines = drawRecordLines(*m_s, RecordKind::Inspection, {u"5"_s, u"2"_s, kDay, kDay});
    // Only the class 2 receipt of supplier 5 on kDay qualifies: 2.5 at 4100.
    ASSERT_TRUE(lines && lines->size() == 1);
    // 2.5 × 4100 = 10250, and both the booked amount and the line amount start at that value.
    EXPECT_EQ(lines->front().rzje, u"10250"_s);
    EXPECT_EQ(lines->front().je, u"10250"_s);
}

TEST_F(SiteRecordTest, TheClassesOfferedLeaveOutSteelOnlyForTheNonSteelRecord)
{
    // Collects the class names in the order recordClasses returns them.
    auto names = [&](RecordKind k) {
        QStringList out;
        for (const MaterialClass& c : recordClasses(*m_s, k))
            out << c.name;
        return out;
    };
    // Arrival leaves out the steel class, while Inspection offers all three classes.
    EXPECT_EQ(names(RecordKind::Arrival), (QStringList{u"地材"_s, u"水泥类"_s}));
    EXPECT_EQ(names(RecordKind::Inspection), (QStringList{u"地材"_s, u"钢材"_s, u"水泥类"_s}));
}

TEST_F(SiteRecordTest, EachKindSavesOpensVoidsAndDeletesItsOwnRecords)
{
    receive(u"101"_s, 12, 420, kDay);
    receive(u"201"_s, 2.5, 4100, kDay);
    // Runs the whole save, open, void and delete cycle once per kind, against the table that
    // recordKind names for it.
    for (RecordKind k : {RecordKind::Arrival, RecordKind::Steel, RecordKind::Inspection}) {
        const RecordKindInfo& info = recordKind(k);
        SCOPED_TRACE(info.table.toStdString());
        // Inspection draws class 2, which holds only the 2.5 of 201. The other kinds name class 7:
        // Arrival then draws the 12 of 101, and Steel draws 201 whatever class is named. Each kind
        // gets exactly one line.
        auto lines = drawRecordLines(*m_s, k, {u"5"_s, k == RecordKind::Inspection ? u"2"_s : u"7"_s, kDay, kDay});
        ASSERT_TRUE(lines && lines->size() == 1);
        lines->reserve(2); // l stays valid when the hand-written line is added below
        RecordLine& l = lines->front();
        l.wgjy = u"合格"_s;
        l.sydw = u"3#楼基础"_s;
        // A line without a material id is left out.
        lines->push_back(RecordLine{u"手写"_s});
        // The record's class matches the class the lines were drawn with.
        SiteRecord r = record(*lines, k == RecordKind::Inspection ? u"2"_s : u"7"_s);
        m_prompt.clear();
        const SaveOutcome o = saveSiteRecord(*m_s, k, r);
        ASSERT_TRUE(o.saved()) << m_prompt.lastText().toStdString();
        EXPECT_EQ(m_prompt.texts(), QStringList{u"保存成功"_s});
        // The number is "0A01", then the table's kind code, then the ondate as yyyyMMdd, then a
        // four-digit sequence that starts at 0001.
        EXPECT_EQ(o.code, u"0A01"_s + docKindCode(info.table) + u"202608270001"_s);
        // The hand-written line has no material id, so only the drawn line is counted.
        EXPECT_EQ(o.lines, 1);
        const Row stored =
            m_db->row(u"SELECT * FROM %1 WHERE code = :c"_s.arg(info.table), {{u"c"_s, o.code}}).value_or(Row{});
        // Stored lines are numbered from 1 in the kind's own line column.
        EXPECT_EQ(stored.value(info.lineColumn).toInt(), 1);
        EXPECT_EQ(stored.value(u"xh"_s).toInt(), 1);
        // The writer column holds the session's zh.
        EXPECT_EQ(stored.value(u"writer"_s).toString(), m_s->zh);
        if (k != RecordKind::Inspection) {
            EXPECT_EQ(stored.value(u"wgjy"_s).toString(), u"合格"_s);
        }
        EXPECT_GT(stored.value(u"id"_s).toInt(), 0);

        // Opened, it reads back as it was saved.
        auto opened = openSiteRecord(*m_s, k, o.code);
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->supp, u"青山建材"_s);
        EXPECT_EQ(opened->date1, kDay);
        EXPECT_EQ(opened->note, u"首批"_s);
        ASSERT_EQ(opened->lines.size(), 1u);
        EXPECT_EQ(opened->lines[0].clid, l.clid);
        // Dates read back without zero padding, as 2026-8-20.
        EXPECT_EQ(opened->lines[0].date, u"2026-8-20"_s);
        if (k != RecordKind::Inspection) {
            EXPECT_EQ(opened->lines[0].wgjy, u"合格"_s);
        }
        if (k == RecordKind::Steel) {
            // The line's sydw is checked on read-back for the steel kind only.
            EXPECT_EQ(opened->lines[0].sydw, u"3#楼基础"_s);
        }

        // Re-saved with no storable line: refused, the stored record stays.
        SiteRecord emptied = *opened;
        emptied.lines.clear();
        m_prompt.clear();
        // Re-saving a stored record with no lines is Refused. A new record with no line is only
        // Empty, as the next test shows.
        EXPECT_EQ(saveSiteRecord(*m_s, k, emptied).status, SaveOutcome::Status::Refused);
        EXPECT_TRUE(m_prompt.lastText().contains(u"不能保存"_s));
        // An empty query lists every live record of the kind, and the stored one is still there.
        EXPECT_EQ(siteRecords(*m_s, k, {}).size(), 1u);

        // Re-saved, it keeps its number and replaces its lines.
        opened->note = u"复检"_s;
        m_prompt.clear();
        // opened still carries its code, so this save replaces the record instead of adding one.
        const SaveOutcome again = saveSiteRecord(*m_s, k, *opened);
        ASSERT_TRUE(again.saved());
        EXPECT_EQ(again.code, o.code);
        // A single row under the code shows that the old lines were replaced, not appended to.
        EXPECT_EQ(
            m_db->scalar(u"SELECT count(*) FROM %1 WHERE code = :c"_s.arg(info.table), {{u"c"_s, o.code}}).toInt(), 1);
        EXPECT_EQ(m_db->scalar(u"SELECT note FROM %1 WHERE code = :c"_s.arg(info.table), {{u"c"_s, o.code}}).toString(),
                  u"复检"_s);

        // A second record of the day takes the next number; the list shows the newest first.
        const SaveOutcome second = saveSiteRecord(*m_s, k, r);
        ASSERT_TRUE(second.saved());
        EXPECT_TRUE(second.code.endsWith(u"0002"_s));
        const auto list = siteRecords(*m_s, k, {});
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].code, second.code);
        // The fourth argument caps the list at one record.
        EXPECT_EQ(siteRecords(*m_s, k, {}, 1).size(), 1u);
        // The last six characters of the first number are 270001, which match it and not the
        // second number ending 270002.
        EXPECT_EQ(siteRecords(*m_s, k, {PlanListQuery::Kind::ByCode, o.code.right(6)}).size(), 1u);
        // Both records are dated 2026-08-27, so the day before finds none.
        EXPECT_EQ(siteRecords(*m_s, k, {PlanListQuery::Kind::ByDate, {}, QDate(2026, 8, 26)}).size(), 0u);

        // Void: after its question; it leaves the list and can no longer be opened or re-saved.
        m_prompt.clear();
        // The void asks one question, and this queues a Yes for it.
        m_prompt.setAnswers({true});
        EXPECT_TRUE(voidSiteRecord(*m_s, k, o.code));
        EXPECT_EQ(m_prompt.texts().first(), u"确定要作废单号为{"_s + o.code + u"}的"_s + info.word + u"吗?"_s);
        // Only the second record remains listed.
        EXPECT_EQ(siteRecords(*m_s, k, {}).size(), 1u);
        EXPECT_FALSE(openSiteRecord(*m_s, k, o.code));
        // opened still holds the voided code, and saving it is refused.
        EXPECT_EQ(saveSiteRecord(*m_s, k, *opened).status, SaveOutcome::Status::Refused);

        // Delete: No keeps it, Yes removes it.
        m_prompt.setAnswers({false});
        // The delete asks too, and a No leaves the record in place.
        EXPECT_FALSE(deleteSiteRecord(*m_s, k, second.code));
        m_prompt.setAnswers({true});
        EXPECT_TRUE(deleteSiteRecord(*m_s, k, second.code));
        EXPECT_EQ(
            m_db->scalar(u"SELECT count(*) FROM %1 WHERE code = :c"_s.arg(info.table), {{u"c"_s, second.code}}).toInt(),
            0);
        EXPECT_TRUE(siteRecords(*m_s, k, {}).empty());
    }
    // Line ids are unique in every table.
    for (const char* t : {"dljl", "dljlgc", "materdy"})
        EXPECT_EQ(m_db->scalar(u"SELECT count(*) - count(DISTINCT id) FROM %1"_s.arg(QString::fromLatin1(t))).toInt(),
                  0);
}

TEST_F(SiteRecordTest, ASaveChecksRightsMaterialsAndNumbersBeforeWritingAnything)
{
    // A valid line of material 101: 12 at 420 gives 5040, and the booked amount equals the line
    // amount.
    RecordLine l;
    l.clid = u"101"_s;
    l.clmc = u"水泥"_s;
    l.sl = u"12"_s;
    l.je = u"5040"_s;
    l.rzje = u"5040"_s;
    struct Case {
        const char* what;
        RecordLine line;
        QString message;
    };
    // Each case copies the valid line and breaks a single field. nothing has no material id at
    // all.
    RecordLine unknown = l, badQuantity = l, badDate = l, nothing = {};
    unknown.clid = u"999"_s;
    badQuantity.sl = u"12吨"_s;
    badDate.date = u"2026-13-40"_s;
    // The unknown-material case checks only the refusal, not its text.
    const Case cases[] = {
        {"a material outside the template", unknown, {}},
        {"a quantity that is not a number", badQuantity, u"请正确输入数量"_s},
        {"a date that is not one", badDate, u"请正确输入进仓日期"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_prompt.clear();
        SiteRecord r = record({c.line});
        EXPECT_EQ(saveSiteRecord(*m_s, RecordKind::Inspection, r).status, SaveOutcome::Status::Refused);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(m_prompt.lastText(), c.message);
        }
    }
    // A new record without any line with a material stores nothing and says nothing.
    m_prompt.clear();
    // Unlike the refusals above, a new record with no material line yields Empty and puts no text
    // in the prompt.
    SiteRecord empty = record({nothing});
    EXPECT_EQ(saveSiteRecord(*m_s, RecordKind::Arrival, empty).status, SaveOutcome::Status::Empty);
    EXPECT_TRUE(m_prompt.texts().isEmpty());
    // A note longer than the record keeps.
    SiteRecord longNote = record({l});
    // A note of 101 characters is refused.
    longNote.note = QString(101, u'字');
    EXPECT_EQ(saveSiteRecord(*m_s, RecordKind::Arrival, longNote).status, SaveOutcome::Status::Refused);
    // Without the right to save.
    m_db->exec(u"INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
               "VALUES (2000, 0, 0, 'mifdlgc', '', '', 0, 1, 0, 0, 1, 1, 1)"_s);
    // The rights row inserted above has new set to 0. A steel save then gets kNoRightMessage.
    m_prompt.clear();
    SiteRecord steel = record({l});
    EXPECT_EQ(saveSiteRecord(*m_s, RecordKind::Steel, steel).status, SaveOutcome::Status::Refused);
    EXPECT_EQ(m_prompt.lastText(), kNoRightMessage);
    for (const char* t : {"dljl", "dljlgc", "materdy"})
        EXPECT_EQ(count(QString::fromLatin1(t)), 0);
}

TEST_F(SiteRecordTest, ABookedAmountAboveTheLineAmountIsCutAndOneThatIsNotANumberRefused)
{
    struct Case {
        QString typed;
        bool ok;
        QString cell;
        QString message;
    };
    // Each case gives the typed text, whether it passes, the cell afterwards and the prompt. Empty
    // input becomes 0 and passes. 100.01 exceeds the line amount of 100 and is cut to 100. An
    // exponent, words and a negative number are refused and left as typed.
    const Case cases[] = {
        {u"80.5"_s, true, u"80.5"_s, {}},
        {u"100"_s, true, u"100"_s, {}},
        {u""_s, true, u"0"_s, {}},
        {u"100.01"_s, false, u"100"_s, u"入账金额不能大于实际金额"_s},
        {u"1e3"_s, false, u"1e3"_s, u"请正确输入入账金额"_s},
        {u"八十"_s, false, u"八十"_s, u"请正确输入入账金额"_s},
        {u"-5"_s, false, u"-5"_s, u"请正确输入入账金额"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        m_prompt.clear();
        // The line amount against which every case is checked is 100.
        const BookedAmount b = checkBookedAmount(*m_s, c.typed, u"100"_s);
        EXPECT_EQ(b.ok, c.ok);
        EXPECT_EQ(b.cell, c.cell);
        EXPECT_EQ(m_prompt.lastText(), c.message);
    }
    // A save with a booked amount above the line amount is refused, the amount cut, nothing stored.
    RecordLine l;
    l.clid = u"101"_s;
    l.sl = u"1"_s;
    l.je = u"420"_s;
    // The booked 500 exceeds the line amount of 420.
    l.rzje = u"500"_s;
    SiteRecord r = record({l});
    m_prompt.clear();
    const SaveOutcome o = saveSiteRecord(*m_s, RecordKind::Inspection, r);
    EXPECT_EQ(o.status, SaveOutcome::Status::Refused);
    // failedLine is the index of the offending line in r.lines.
    EXPECT_EQ(o.failedLine, 0);
    // The save works on r itself and has cut the booked amount to the line amount.
    EXPECT_EQ(r.lines[0].rzje, u"420"_s);
    EXPECT_EQ(m_prompt.lastText(), u"入账金额不能大于实际金额"_s);
    EXPECT_EQ(count(u"materdy"_s), 0);
    // Cut, it saves.
    EXPECT_TRUE(saveSiteRecord(*m_s, RecordKind::Inspection, r).saved());
}

} // namespace clgl::test
