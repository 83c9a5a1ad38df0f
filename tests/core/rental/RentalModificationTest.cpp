/*
 * Tests changing and voiding saved rental documents and returns through modifyReturn, modifyLease
 * and voidRentalDocument. Each test checks the results against the rental line's yhsl, sysl and zt
 * in materio and against the running sysl of each return in materle. A test saves a lease through
 * the fixture and raises returns with returned. It then reads the documents back as a modification
 * window would (leaseCells, returnCells), edits those cells and submits them. Prompts are answered
 * and read through m_prompt, which is cleared between steps so that each check sees only its own
 * messages.
 */
#include "RentalFixture.h"

#include "audit/AuditTrail.h"
#include "rental/RentalModification.h"
#include "rental/RentalQueries.h"

#include <QJsonArray>

namespace clgl::test {

using Status = SaveOutcome::Status;

// Adds helpers that turn stored rows back into the cells a modification call takes, so a test
// edits exactly what was saved.
class RentalModificationTest : public RentalTest {
protected:
    // The lines of a rental document as the modification window holds them.
    std::vector<LeaseLine> leaseCells(const QString& code)
    {
        std::vector<LeaseLine> out;
        // Builds one LeaseLine per stored line, in the order leaseDocumentLines gives them. The
        // braces fill LeaseLine's members in declaration order, so the list must keep that order.
        // Dates are written as yyyy-M-d, the form the tests type in, and zlh carries the line's
        // number so the modification matches existing lines rather than adding new ones.
        for (const Row& r : leaseDocumentLines(*m_s, code)) {
            auto t = [&](const char* k) { return r.value(QString::fromLatin1(k)).toString(); };
            auto d = [&](const char* k) { return r.value(QString::fromLatin1(k)).toDate().toString(u"yyyy-M-d"_s); };
            out.push_back({t("name"), t("spec"), t("zlsl"), t("dw"), t("zldw"), t("zlr"), d("zlrq"), d("ghrq"),
                           t("jsfc"), t("zts"), t("cldj"), t("zlje"), t("note"), t("clid"), t("zlh")});
        }
        return out;
    }
    std::vector<RentalReturnLine> returnCells(const QString& code)
    {
        std::vector<RentalReturnLine> out;
        // Does the same for a return document, with the sixth member left default. zldh and zlh
        // tie each cell to its rental line, and ghh gives the return's own line number.
        for (const Row& r : returnDocumentLines(*m_s, code)) {
            auto t = [&](const char* k) { return r.value(QString::fromLatin1(k)).toString(); };
            out.push_back({t("name"),
                           t("spec"),
                           t("dw"),
                           t("ghsl"),
                           t("shsl"),
                           {},
                           t("ghr"),
                           r.value(u"ondate"_s).toDate().toString(u"yyyy-M-d"_s),
                           t("zjts"),
                           t("ghje"),
                           t("clid"),
                           t("zldh"),
                           t("zlh"),
                           t("ghh")});
        }
        return out;
    }
    QString returned(const QString& code, const QString& ghsl, const QString& shsl = u"0"_s)
    {
        const SaveOutcome o = returnLines({returnLine(code, 1, ghsl, shsl)});
        EXPECT_TRUE(o.saved()) << m_prompt.lastText().toStdString();
        m_prompt.clear();
        return o.code;
    }
    // materle.sysl of the returns of a rental line, in the order they were saved.
    QStringList remainingAfterReturns(const QString& code)
    {
        // zf = 0 leaves out voided returns and ORDER BY id keeps save order, so the list shows how
        // each later balance is recomputed when an earlier return changes.
        return column(u"SELECT sysl FROM materle WHERE zldh = :c AND zf = 0 ORDER BY id"_s, {{u"c"_s, code}});
    }
};

TEST_F(RentalModificationTest, RaisingAReturnMovesTheRentalLine)
{
    const QString code = saveLeased(kLeaseIn, {leaseLine(u"101"_s, u"10"_s)});
    const QString ret = returned(code, u"4"_s);
    EXPECT_EQ(rentalDocumentKind(*m_s, ret), RentalDocumentKind::Return);
    std::vector<RentalReturnLine> cells = returnCells(ret);
    ASSERT_EQ(cells.size(), 1u);
    // After a return of 4 from a line of 10, kysl is 10, because the return's own 4 counts as
    // available to it when it is edited.
    EXPECT_EQ(returnDocumentLines(*m_s, ret)[0].value(u"kysl"_s).toDouble(), 10);

    // Raising the return to 6 gives yhsl 6, sysl 10 − 6 = 4 and zt 2 while part is still out, and
    // the return's own balance follows to 4.
    cells[0].ghsl = u"6"_s;
    ASSERT_TRUE(modifyReturn(*m_s, ret, cells).saved()) << m_prompt.lastText().toStdString();
    EXPECT_EQ(yhsl(code), 6);
    EXPECT_EQ(sysl(code), 4);
    EXPECT_EQ(zt(code), 2);
    EXPECT_EQ(remainingAfterReturns(code), QStringList{u"4"_s});

    // Beyond what the line has available, with the loss counted.
    cells[0].ghsl = u"8"_s;
    // 8 returned plus 2.5 lost is 10.5, above the 10 this return may use. The refusal leaves sysl
    // at the 4 from the change already saved.
    cells[0].shsl = u"2.5"_s;
    EXPECT_EQ(modifyReturn(*m_s, ret, cells).status, Status::Refused);
    EXPECT_EQ(m_prompt.lastText(), u"归还数量大于剩余数量"_s);
    EXPECT_EQ(sysl(code), 4);
}

TEST_F(RentalModificationTest, VoidingReturnsAndRentalDocuments)
{
    const QString code = saveLeased(kLeaseIn, {leaseLine(u"101"_s, u"10"_s)});
    const QString partly = returned(code, u"4"_s);

    // A rental document with a partly returned line cannot be voided.
    m_prompt.setAnswers({true});
    // The confirmation is asked first and answered yes. Only then does the returns check refuse,
    // so both texts appear and zf stays 0.
    EXPECT_EQ(voidRentalDocument(*m_s, code).status, Status::Refused);
    EXPECT_EQ(m_prompt.texts(), (QStringList{u"确定要作废本单吗？"_s, u"已有归还记录，不能作废本单"_s}));
    EXPECT_EQ(leased(code, 1).value(u"zf"_s).toInt(), 0);

    // 5 returned with 1 lost closes the line, since 4 + 5 + 1 = 10. zt becomes 1 and the balances
    // after each return run 6 then 0.
    const QString rest = returned(code, u"5"_s, u"1"_s);
    EXPECT_EQ(zt(code), 1);
    EXPECT_EQ(remainingAfterReturns(code), (QStringList{u"6"_s, u"0"_s}));

    // Voiding the first return: the line is partly out again, the later return's balance follows.
    m_prompt.clear();
    m_prompt.setAnswers({true});
    // Without the first return, yhsl is 5 + 1 = 6, sysl is 4 and zt is back to 2. The later
    // return's balance is recomputed from 0 to 4.
    ASSERT_TRUE(voidRentalDocument(*m_s, partly).saved());
    EXPECT_EQ(yhsl(code), 6);
    EXPECT_EQ(sysl(code), 4);
    EXPECT_EQ(zt(code), 2);
    EXPECT_EQ(remainingAfterReturns(code), QStringList{u"4"_s});

    // Voiding the only return left gives the whole line back; it is listed again.
    m_prompt.setAnswers({true});
    ASSERT_TRUE(voidRentalDocument(*m_s, rest).saved());
    EXPECT_EQ(yhsl(code), 0);
    EXPECT_EQ(sysl(code), 10);
    EXPECT_EQ(zt(code), 0);
    EXPECT_EQ(outstandingCodes(kLeaseIn), QStringList{code + u"/1"_s});
    // The lease-in return list holds only live returns, so it empties once both returns are
    // voided.
    EXPECT_TRUE(rentalDocumentList(*m_s, RentalListKind::LeaseInReturn).empty());

    // No to the question writes nothing; then the rental document goes, and leaves every list.
    m_prompt.clear();
    // Answering no to the confirmation gives Refused and writes nothing.
    m_prompt.setAnswers({false});
    EXPECT_EQ(voidRentalDocument(*m_s, code).status, Status::Refused);
    EXPECT_EQ(leased(code, 1).value(u"zf"_s).toInt(), 0);
    m_prompt.setAnswers({true});
    ASSERT_TRUE(voidRentalDocument(*m_s, code).saved());
    EXPECT_EQ(leased(code, 1).value(u"zf"_s).toInt(), 1);
    // Once voided, the document drops from the outstanding lines, from the lease-in document list
    // and from both line lookups, by kind and by material.
    EXPECT_TRUE(outstandingCodes(kLeaseIn).isEmpty());
    EXPECT_TRUE(rentalDocumentList(*m_s, RentalListKind::LeaseIn).empty());
    EXPECT_TRUE(rentalLinesOfKind(*m_s, kLeaseIn).empty());
    EXPECT_TRUE(rentalLinesOfMaterial(*m_s, u"101"_s).empty());
}

TEST_F(RentalModificationTest, ChangingAndAddingRentalLines)
{
    const QString code =
        saveLeased(kLeaseIn, {leaseLine(u"101"_s, u"10"_s), leaseLine(u"102"_s, u"5"_s), leaseLine(u"103"_s, u"2"_s)});
    returned(code, u"4"_s);
    returned(code, u"3"_s);
    EXPECT_EQ(remainingAfterReturns(code), (QStringList{u"6"_s, u"3"_s}));

    // Removing line 2 leaves numbers 1 and 3; a new line takes 4 and overwrites nothing.
    std::vector<LeaseLine> cells = leaseCells(code);
    ASSERT_EQ(cells.size(), 3u);
    cells.erase(cells.begin() + 1);
    ASSERT_TRUE(modifyLease(*m_s, code, cells).saved()) << m_prompt.lastText().toStdString();
    EXPECT_EQ(leased(code, 2).value(u"zf"_s).toInt(), 1);
    cells = leaseCells(code);
    // The new line uses material 102 again, taken from the removed line; this is allowed because
    // the voided line no longer counts.
    LeaseLine added = leaseLine(u"102"_s, u"7"_s);
    cells.push_back(added);
    // The first line now leases 12: 7 returned, 5 still out; the returns' balances follow.
    cells[0].zlsl = u"12"_s;
    // zlje is cleared so the amount is recomputed from the new quantity instead of kept from the
    // old one.
    cells[0].zlje.clear();
    ASSERT_TRUE(modifyLease(*m_s, code, cells).saved()) << m_prompt.lastText().toStdString();
    // The new line takes number 4, one above the highest number used, so it never lands on the
    // voided 2.
    EXPECT_EQ(column(u"SELECT zlh FROM materio WHERE code = :c AND zf = 0 ORDER BY zlh"_s, {{u"c"_s, code}}),
              (QStringList{u"1"_s, u"3"_s, u"4"_s}));
    EXPECT_EQ(leased(code, 3).value(u"zlsl"_s).toDouble(), 2);
    const Row fresh = leased(code, 4);
    EXPECT_EQ(fresh.value(u"clid"_s).toString(), u"102"_s);
    // A new line starts with all of its quantity still out.
    EXPECT_EQ(fresh.value(u"sysl"_s).toDouble(), 7);
    EXPECT_EQ(fresh.value(u"lb"_s).toInt(), 1);
    EXPECT_EQ(fresh.value(u"xh"_s).toInt(), 1);
    const Row first = leased(code, 1);
    EXPECT_EQ(first.value(u"zlsl"_s).toDouble(), 12);
    EXPECT_EQ(first.value(u"sysl"_s).toDouble(), 5);
    EXPECT_EQ(first.value(u"zt"_s).toInt(), 2);
    EXPECT_EQ(first.value(u"zlje"_s).toDouble(), 90); // 12 × 5 days × 1.5
    // The balances after the returns are 12 − 4 = 8, then 8 − 3 = 5.
    EXPECT_EQ(remainingAfterReturns(code), (QStringList{u"8"_s, u"5"_s}));

    // Down to the returned quantity closes the line; below it is refused.
    cells = leaseCells(code);
    // 7 equals the 4 + 3 already returned, so sysl reaches 0 and zt becomes 1.
    cells[0].zlsl = u"7"_s;
    ASSERT_TRUE(modifyLease(*m_s, code, cells).saved());
    EXPECT_EQ(leased(code, 1).value(u"zt"_s).toInt(), 1);
    struct Case {
        const char* what;
        std::function<void(std::vector<LeaseLine>&)> change;
        QString message;
    };
    const std::vector<Case> cases = {
        {"below the returned quantity", [](auto& c) { c[0].zlsl = u"6.5"_s; }, u"租赁数量小于已归还的数量"_s},
        {"another material on a returned line", [](auto& c) { c[0].clid = u"104"_s; },
         u"本单据已有归还记录，不允许更改材料名称！"_s},
        {"a returned line removed", [](auto& c) { c.erase(c.begin()); }, u"已有归还记录，不能删除本行"_s},
        {"the same material twice", [](auto& c) { c[2].clid = u"103"_s; }, u"材料名称已存在"_s},
        {"return before lease", [](auto& c) { c[1].ghrq = u"2026-7-1"_s; }, u"归还日期小于租赁日期"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<LeaseLine> changed = leaseCells(code);
        c.change(changed);
        m_prompt.clear();
        EXPECT_EQ(modifyLease(*m_s, code, changed).status, Status::Refused);
        EXPECT_EQ(m_prompt.texts(), QStringList{c.message});
        EXPECT_EQ(leaseCells(code).size(), 3u);
        EXPECT_EQ(leased(code, 1).value(u"zlsl"_s).toDouble(), 7);
    }
}

TEST_F(RentalModificationTest, ModificationNeedsTheProjectRight)
{
    const QString code = saveLeased(kLeaseIn, {leaseLine(u"101"_s, u"10"_s)});
    // Clearing xgdj takes away the right to change documents.
    m_s->project.xgdj = false;
    std::vector<LeaseLine> cells = leaseCells(code);
    cells[0].zlsl = u"20"_s;
    // modifyLease refuses at once with the rights message. voidRentalDocument asks its
    // confirmation first and only then refuses, which gives the three texts in that order.
    EXPECT_EQ(modifyLease(*m_s, code, cells).status, Status::Refused);
    m_prompt.setAnswers({true});
    EXPECT_EQ(voidRentalDocument(*m_s, code).status, Status::Refused);
    EXPECT_EQ(m_prompt.texts(), (QStringList{u"没有操作权限,请联系管理员！"_s, u"确定要作废本单吗？"_s,
                                             u"没有操作权限,请联系管理员！"_s}));
    // Neither refusal touched the line: sysl stays 10 and zf stays 0.
    EXPECT_EQ(sysl(code), 10);
    EXPECT_EQ(leased(code, 1).value(u"zf"_s).toInt(), 0);
}

// "租赁单据修改" leaves its trail like any document change: the cells changed with before and after, and
// the void; a refused change leaves none.
TEST_F(RentalModificationTest, ChangesAndVoidsAreInTheAuditTrail)
{
    const QString code = saveLeased(kLeaseIn, {leaseLine(u"101"_s, u"10"_s), leaseLine(u"102"_s, u"5"_s)});
    const QString back = returned(code, u"4"_s);
    // For each audit record of the given kind, collects its detail kind and then one "line column:
    // before -> after" text per change.
    auto changes = [&](const QString& c, const QString& kind) {
        QStringList out;
        for (const AuditRecord& r : documentHistory(*m_s, c)) {
            if (r.kind != kind)
                continue;
            out << r.detail.value(u"kind"_s).toString();
            for (const QJsonValue& v : r.detail.value(u"changes"_s).toArray()) {
                const QJsonObject o = v.toObject();
                out << u"%1 %2: %3 -> %4"_s.arg(o.value(u"line"_s).toInt())
                           .arg(o.value(u"column"_s).toString(), o.value(u"before"_s).toString(),
                                o.value(u"after"_s).toString());
            }
        }
        return out;
    };

    std::vector<LeaseLine> cells = leaseCells(code);
    cells[0].zlsl = u"12"_s;
    cells[0].zlje.clear();
    cells.erase(cells.begin() + 1);
    ASSERT_TRUE(modifyLease(*m_s, code, cells).saved()) << m_prompt.lastText().toStdString();
    const QStringList lease = changes(code, u"修改单据"_s);
    ASSERT_FALSE(lease.isEmpty());
    EXPECT_EQ(lease.front(), u"材料租赁单"_s);
    EXPECT_TRUE(lease.contains(u"1 zlsl: 10 -> 12"_s)) << lease.join(u" | "_s).toStdString();
    EXPECT_TRUE(lease.contains(u"2 zlsl: 5 -> "_s)) << lease.join(u" | "_s).toStdString(); // the line taken away

    std::vector<RentalReturnLine> ret = returnCells(back);
    ret[0].ghsl = u"3"_s;
    ASSERT_TRUE(modifyReturn(*m_s, back, ret).saved()) << m_prompt.lastText().toStdString();
    // The return's change from 4 to 3 is recorded under the return's own number, with the return's
    // kind first.
    const QStringList returned = changes(back, u"修改单据"_s);
    ASSERT_FALSE(returned.isEmpty());
    EXPECT_EQ(returned.front(), u"租赁归还单"_s);
    EXPECT_TRUE(returned.contains(u"1 ghsl: 4 -> 3"_s)) << returned.join(u" | "_s).toStdString();

    // Refused (more returned than leased): nothing more in the trail.
    const size_t before = documentHistory(*m_s, back).size();
    // 50 is more than was leased, so the save is refused and the number of records stays the same.
    ret[0].ghsl = u"50"_s;
    EXPECT_FALSE(modifyReturn(*m_s, back, ret).saved());
    EXPECT_EQ(documentHistory(*m_s, back).size(), before);

    m_prompt.setAnswers({true});
    ASSERT_TRUE(voidRentalDocument(*m_s, back).saved());
    EXPECT_EQ(changes(back, u"作废单据"_s), QStringList{u"租赁归还单"_s});
    // The void is recorded as its own kind, carrying the document kind. checkAuditChain returns no
    // value after all these writes.
    EXPECT_FALSE(checkAuditChain(*m_db).has_value());
}

} // namespace clgl::test
