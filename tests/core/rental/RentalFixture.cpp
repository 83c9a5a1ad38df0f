/*
 * Builders for the rental tests: a lease line that is valid by default, lease and return
 * documents, and lookups of saved materio rows. leaseLine takes name, spec and unit from line for
 * the same material. returnLine copies them from the saved lease row, so a return matches what was
 * leased.
 */
#include "RentalFixture.h"

#include "rental/RentalQueries.h"

namespace clgl::test {

LeaseLine RentalTest::leaseLine(const QString& clid, const QString& zlsl)
{
    // The party, the dates 1 to 5 August, counting both ends and the price 1.5 make the default
    // line pass the lease checks. zts and zlje are left empty for the save to compute.
    const ReceiptLine m = line(clid, zlsl);
    LeaseLine l;
    l.name = m.name;
    l.spec = m.spec;
    l.dw = m.dw;
    l.clid = clid;
    l.zlsl = zlsl;
    l.zldw = u"红星租赁站"_s;
    l.zlr = u"王五"_s;
    l.zlrq = u"2026-8-1"_s;
    l.ghrq = u"2026-8-5"_s;
    l.jsfc = u"计头计尾"_s;
    l.cldj = u"1.5"_s;
    return l;
}

Lease RentalTest::lease(int lb, std::vector<LeaseLine> lines)
{
    Lease l;
    l.lb = lb;
    l.lines = std::move(lines);
    return l;
}

QString RentalTest::saveLeased(int lb, std::vector<LeaseLine> lines)
{
    // Answers No to the question after saving, expects the save to succeed and clears the prompts
    // so the caller starts fresh.
    m_prompt.setAnswers({false});
    const SaveOutcome o = saveLease(*m_s, lease(lb, std::move(lines)));
    EXPECT_TRUE(o.saved()) << m_prompt.lastText().toStdString();
    m_prompt.clear();
    return o.code;
}

RentalReturnLine RentalTest::returnLine(const QString& zldh, int zlh, const QString& ghsl, const QString& shsl)
{
    // Reads the saved lease line to copy its material. zlh is passed as text, and the return date,
    // 5 days and amount 75 are fixed.
    const Row r = leased(zldh, zlh);
    RentalReturnLine l;
    l.name = r.value(u"name"_s).toString();
    l.spec = r.value(u"spec"_s).toString();
    l.dw = r.value(u"dw"_s).toString();
    l.clid = r.value(u"clid"_s).toString();
    l.zldh = zldh;
    l.zlh = QString::number(zlh);
    l.ghsl = ghsl;
    l.shsl = shsl;
    l.ghr = u"李四"_s;
    l.ondate = u"2026-8-5"_s;
    l.zjts = u"5"_s;
    l.ghje = u"75"_s;
    return l;
}

SaveOutcome RentalTest::returnLines(std::vector<RentalReturnLine> lines)
{
    RentalReturn r;
    r.lines = std::move(lines);
    // Answers No once and returns the outcome unchecked, so callers can test refusals as well as
    // saves.
    m_prompt.setAnswers({false});
    return saveReturn(*m_s, r);
}

Row RentalTest::leased(const QString& code, int zlh)
{
    // A line that is absent gives an empty Row, which tests can compare against.
    return m_db->row(u"SELECT * FROM materio WHERE code = :c AND zlh = :z"_s, {{u"c"_s, code}, {u"z"_s, zlh}})
        .value_or(Row{});
}

QStringList RentalTest::outstandingCodes(int lb)
{
    // Lists the outstanding lines of lease type lb as code/zlh, for example 0A01IO202608270001/1.
    OutstandingQuery q;
    q.lb = lb;
    QStringList out;
    for (const Row& r : outstandingLines(*m_s, q))
        out << r.value(u"code"_s).toString() + u'/' + r.value(u"zlh"_s).toString();
    return out;
}

} // namespace clgl::test
