/*
 * Tests saving returns against rental lines through the fixture's returnLines, then reads what
 * remains: each return row in materle and the rental line's yhsl, sysl and zt in materio. The
 * tests cover returns in steps until a line closes, the rounding of returned quantities and
 * returns of lease-out lines. They also cover the checks that refuse a return document as a whole,
 * the options of outstandingLines and the printed forms of both document kinds.
 */
#include "RentalFixture.h"

#include "rental/RentalQueries.h"
#include "reports/Report.h"

#include <functional>

namespace clgl::test {

using Status = SaveOutcome::Status;

TEST_F(RentalTest, ReturnsInStepsCloseTheLine)
{
    const QString code = saveLeased(kLeaseIn, {leaseLine(u"101"_s, u"10"_s)});
    EXPECT_EQ(outstandingCodes(kLeaseIn), QStringList{code + u"/1"_s});

    // 6 returned gives yhsl 6, sysl 4 and zt 2. The only prompt is the print question, so a valid
    // return asks nothing else.
    SaveOutcome o = returnLines({returnLine(code, 1, u"6"_s)});
    ASSERT_TRUE(o.saved()) << m_prompt.lastText().toStdString();
    EXPECT_EQ(o.code, u"0A01LE202608270001"_s);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"是否打印本单"_s});
    EXPECT_EQ(yhsl(code), 6);
    EXPECT_EQ(sysl(code), 4);
    EXPECT_EQ(zt(code), 2);
    EXPECT_EQ(outstandingCodes(kLeaseIn), QStringList{code + u"/1"_s});

    // 4 returned and 1 lost is more than the 4 still out.
    m_prompt.clear();
    o = returnLines({returnLine(code, 1, u"4"_s, u"1"_s)});
    EXPECT_EQ(o.status, Status::Refused);
    EXPECT_EQ(m_prompt.texts(), QStringList{u"归还数量大于剩余数量"_s});
    // The refusal saves nothing, so there is still just the one return row.
    EXPECT_EQ(count(u"materle"_s), 1);

    m_prompt.clear();
    // 3 returned and 1 lost is exactly the 4 still out, so the line closes. yhsl becomes 6 + 3 + 1
    // = 10, sysl 0 and zt 1, and the line leaves the outstanding list.
    o = returnLines({returnLine(code, 1, u"3"_s, u"1"_s)});
    ASSERT_TRUE(o.saved());
    EXPECT_EQ(o.code, u"0A01LE202608270002"_s);
    EXPECT_EQ(yhsl(code), 10);
    EXPECT_EQ(sysl(code), 0);
    EXPECT_EQ(zt(code), 1);
    EXPECT_TRUE(outstandingCodes(kLeaseIn).isEmpty());

    // The return row keeps its own line number ghh, the rental document number zldh, the split
    // between ghsl and shsl, and the balance left after it.
    const Row ret = m_db->row(u"SELECT * FROM materle WHERE code = :c"_s, {{u"c"_s, o.code}}).value();
    EXPECT_EQ(ret.value(u"lb"_s).toInt(), 0); // a return of a lease-in line
    EXPECT_EQ(ret.value(u"ghh"_s).toInt(), 1);
    EXPECT_EQ(ret.value(u"zldh"_s).toString(), code);
    EXPECT_EQ(ret.value(u"ghsl"_s).toDouble(), 3);
    EXPECT_EQ(ret.value(u"shsl"_s).toDouble(), 1);
    EXPECT_EQ(ret.value(u"sysl"_s).toDouble(), 0);
    EXPECT_EQ(ret.value(u"ghje"_s).toDouble(), 75);
    EXPECT_EQ(m_db->dialect().toDate(ret.value(u"ondate"_s)), QDate(2026, 8, 5));
}

TEST_F(RentalTest, ReturnedQuantitiesAreKeptToSixDecimals)
{
    const QString code = saveLeased(kLeaseIn, {leaseLine(u"101"_s, u"0.3"_s)});
    // 0.1 + 0.2 in floating point is not 0.3; the line still closes, within one document or in two.
    ASSERT_TRUE(returnLines({returnLine(code, 1, u"0.1"_s)}).saved());
    ASSERT_TRUE(returnLines({returnLine(code, 1, u"0.2"_s)}).saved());
    EXPECT_EQ(sysl(code), 0);
    EXPECT_EQ(zt(code), 1);

    const QString two = saveLeased(kLeaseIn, {leaseLine(u"102"_s, u"0.3"_s)});
    // Here both returns sit in one document: 0.1, then 0.1 with 0.1 lost, together 0.3.
    ASSERT_TRUE(returnLines({returnLine(two, 1, u"0.1"_s), returnLine(two, 1, u"0.1"_s, u"0.1"_s)}).saved());
    EXPECT_EQ(sysl(two), 0);
    EXPECT_EQ(zt(two), 1);
}

TEST_F(RentalTest, ReturnOfALeaseOutLineAndAnEmptyAmount)
{
    // The materials are stocked before the lease-out is saved.
    stockUp(u"101"_s, 10);
    stockUp(u"102"_s, 10);
    m_prompt.setAnswers({false});
    const SaveOutcome lease =
        saveLease(*m_s, this->lease(kLeaseOut, {leaseLine(u"101"_s, u"5"_s), leaseLine(u"102"_s, u"5"_s)}));
    ASSERT_TRUE(lease.saved());
    m_prompt.clear();
    RentalReturnLine noAmount = returnLine(lease.code, 1, u"2"_s);
    noAmount.ghje = u" "_s;
    const SaveOutcome o = returnLines({noAmount, returnLine(lease.code, 2, u"5"_s)});
    ASSERT_TRUE(o.saved());
    EXPECT_EQ(m_prompt.texts(), (QStringList{u"请录入实际归还金额"_s, u"是否打印本单"_s}));
    EXPECT_EQ(o.lines, 1);
    const Row ret = m_db->row(u"SELECT * FROM materle WHERE code = :c"_s, {{u"c"_s, o.code}}).value();
    EXPECT_EQ(ret.value(u"lb"_s).toInt(), 1); // a return of a lease-out line
    EXPECT_EQ(ret.value(u"zlh"_s).toInt(), 2);
    EXPECT_EQ(leased(lease.code, 1).value(u"sysl"_s).toDouble(), 5);
    EXPECT_EQ(leased(lease.code, 2).value(u"zt"_s).toInt(), 1);
    // Only the lease-out list holds the remaining line, and the lease-in list stays empty.
    EXPECT_EQ(outstandingCodes(kLeaseOut), QStringList{lease.code + u"/1"_s});
    EXPECT_TRUE(outstandingCodes(kLeaseIn).isEmpty());
    // The kcsl of 101 still reads the 10 stocked, after both the lease-out and the return.
    EXPECT_EQ(kc(u"101"_s).value(u"kcsl"_s).toDouble(), 10);
}

TEST_F(RentalTest, ReturnChecksWriteNothing)
{
    const QString code = saveLeased(kLeaseIn, {leaseLine(u"101"_s, u"10"_s)});
    struct Case {
        const char* what;
        std::function<void(RentalReturnLine&)> change;
        QString message;
    };
    // "1e1" is refused like a missing quantity. An unknown line number 2 finds nothing left to
    // return, so it gives the more-than-remaining message.
    const std::vector<Case> cases = {
        {"no quantity", [](RentalReturnLine& l) { l.ghsl.clear(); }, u"请录入归还数量!"_s},
        {"quantity 0", [](RentalReturnLine& l) { l.ghsl = u"0"_s; }, u"请录入归还数量!"_s},
        {"quantity not a number", [](RentalReturnLine& l) { l.ghsl = u"1e1"_s; }, u"请录入归还数量!"_s},
        {"negative loss", [](RentalReturnLine& l) { l.shsl = u"-1"_s; }, u"请输入损耗数量"_s},
        {"no party", [](RentalReturnLine& l) { l.ghr.clear(); }, u"请录入归还人或归还单位!"_s},
        {"no date", [](RentalReturnLine& l) { l.ondate.clear(); }, u"请录入实际归还时间!"_s},
        {"invalid date", [](RentalReturnLine& l) { l.ondate = u"2026-13-1"_s; }, u"请录入实际归还时间!"_s},
        {"days not a number", [](RentalReturnLine& l) { l.zjts = u"x"_s; }, u"请录入租借天数!"_s},
        {"amount not a number", [](RentalReturnLine& l) { l.ghje = u"7x"_s; }, u"请录入实际归还金额"_s},
        {"more than is out", [](RentalReturnLine& l) { l.ghsl = u"10.5"_s; }, u"归还数量大于剩余数量"_s},
        {"with the loss more than is out", [](RentalReturnLine& l) { l.shsl = u"9"_s; }, u"归还数量大于剩余数量"_s},
        {"an unknown rental line", [](RentalReturnLine& l) { l.zlh = u"2"_s; }, u"归还数量大于剩余数量"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RentalReturnLine l = returnLine(code, 1, u"2"_s);
        c.change(l);
        m_prompt.clear();
        // Each case puts a valid return of 1 before the spoiled line. The refusal must point at
        // index 1, show one message, and leave no return row and sysl at 10, so the valid first
        // line is not saved either.
        const SaveOutcome o = returnLines({returnLine(code, 1, u"1"_s), l});
        EXPECT_EQ(o.status, Status::Refused);
        EXPECT_EQ(o.failedLine, 1);
        EXPECT_EQ(m_prompt.texts(), QStringList{c.message});
        EXPECT_EQ(count(u"materle"_s), 0);
        EXPECT_EQ(sysl(code), 10);
    }
}

TEST_F(RentalTest, OutstandingOptions)
{
    LeaseLine a = leaseLine(u"101"_s, u"4"_s);
    LeaseLine b = leaseLine(u"102"_s, u"4"_s);
    // b differs from a in person and return date, so each option below can tell them apart.
    b.zlr = u"赵六"_s;
    b.ghrq = u"2026-8-9"_s;
    const QString first = saveLeased(kLeaseIn, {a, b});
    const QString second = saveLeased(kLeaseIn, {leaseLine(u"103"_s, u"4"_s)});
    // second is fully returned, so no option lists it.
    ASSERT_TRUE(returnLines({returnLine(second, 1, u"4"_s)}).saved()); // fully returned: never listed

    struct Case {
        const char* what;
        OutstandingQuery q;
        QStringList lines;
    };
    using O = OutstandingQuery::Option;
    // The query fields are, in order, the kind, the option, the return date, the number, the
    // person and the material. Kind 1 finds the lease-in lines saved here and 0 finds none. By
    // return date only b's 9 August matches, the number matches in any case, and by person only a,
    // which keeps the helper's person, matches.
    const std::vector<Case> cases = {
        {"all", {1, O::All, {}, {}, {}, {}}, {first + u"/1"_s, first + u"/2"_s}},
        {"lease-out", {0, O::All, {}, {}, {}, {}}, {}},
        {"by return date", {1, O::ByReturnDate, {2026, 8, 9}, {}, {}, {}}, {first + u"/2"_s}},
        {"by number, upper-cased", {1, O::ByCode, {}, first.toLower(), {}, {}}, {first + u"/1"_s, first + u"/2"_s}},
        {"by person", {1, O::ByPerson, {}, {}, u"王五"_s, {}}, {first + u"/1"_s}},
        {"by material", {1, O::ByMaterial, {}, {}, {}, u"102"_s}, {first + u"/2"_s}},
        {"by material, returned", {1, O::ByMaterial, {}, {}, {}, u"103"_s}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList got;
        for (const Row& r : outstandingLines(*m_s, c.q))
            got << r.value(u"code"_s).toString() + u'/' + r.value(u"zlh"_s).toString();
        EXPECT_EQ(got, c.lines);
    }
    // Another project's lines stay there.
    addProject(2, 2, u"二号工程"_s, u"0B02"_s);
    openProject(2, 2, u"0B02"_s);
    EXPECT_TRUE(outstandingCodes(kLeaseIn).isEmpty());
}

TEST_F(RentalTest, PrintedFormsOfRentalAndReturnDocuments)
{
    stockUp(u"101"_s, 10);
    const QString in = saveLeased(kLeaseIn, {leaseLine(u"102"_s, u"4"_s), leaseLine(u"103"_s, u"2"_s)});
    const QString out = saveLeased(kLeaseOut, {leaseLine(u"101"_s, u"3"_s)});
    const QString back = returnLines({returnLine(in, 2, u"1"_s)}).code;
    struct Case {
        QString report, code;
        size_t lines;
    };
    // Each form prepares without error with one row per document line: two lines leased in, one
    // leased out and one returned.
    for (const Case& c : {Case{u"借入单"_s, in, 2}, Case{u"租赁单"_s, out, 1}, Case{u"归还单"_s, back, 1}}) {
        SCOPED_TRACE(c.report.toStdString());
        const PreparedReport r = prepareReport(*m_s, ReportRequest(c.report, c.code));
        ASSERT_EQ(r.status, PreparedReport::Status::Ready);
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        EXPECT_EQ(r.rows.size(), c.lines);
    }
}

} // namespace clgl::test
