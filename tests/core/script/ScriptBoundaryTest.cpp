// The scripting entry as strict as a window: no refusal answered as a success, arguments of the wrong
// JSON type or naming nothing refused, documents bounded in their lines; in the test process and through
// clgl-admin, with nothing written either way.
#include "core/rental/RentalFixture.h"
#include "core/script/ScriptParties.h"

#include "analysis/AnalysisAccess.h"
#include "db/Database.h"
#include "plans/BudgetPlan.h"
#include "script/ScriptRunner.h"
#include "support/Seats.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace clgl::test {
namespace {

// A named step for expectEveryStepRefused; what labels the SCOPED_TRACE and the failure output.
struct Case {
    const char* what;
    QString step; // JSON; %LEASE, %VOIDED and %RECEIPT name the fixture's documents
};

// Project 1 with its parties, stock of 水泥 from one receipt, a live lease-in of 10 水泥 and a voided one.
class ScriptBoundaryTest : public RentalTest {
protected:
    void SetUp() override
    {
        RentalTest::SetUp();
        addScriptParties(*m_db);
        // stockUp puts 10 of material 101 into stock through a receipt, whose code is then read
        // back from materin.
        stockUp(u"101"_s, 10);
        m_receipt = m_db->scalar(u"SELECT code FROM materin"_s).toString();
        m_lease = saveLeased(kLeaseIn, {leaseLine(u"101"_s, u"10"_s)});
        // Two lease-ins are saved; the second is voided directly by setting zf = 1 on its materio
        // row, so %VOIDED names a lease that is already void.
        m_voided = saveLeased(kLeaseIn, {leaseLine(u"103"_s, u"2"_s)});
        m_db->exec(u"UPDATE materio SET zf = 1 WHERE code = :c"_s, {{u"c"_s, m_voided}});
    }

    QJsonObject step(const Case& c) const
    {
        QString t = c.step;
        // The placeholders are replaced before parsing, so the document codes land inside the
        // step's JSON strings.
        t.replace(u"%LEASE"_s, m_lease).replace(u"%VOIDED"_s, m_voided).replace(u"%RECEIPT"_s, m_receipt);
        QJsonParseError e;
        const QJsonObject o = QJsonDocument::fromJson(t.toUtf8(), &e).object();
        // A parse error fails the test, naming the case, but an empty object is still returned and
        // run.
        EXPECT_EQ(e.error, QJsonParseError::NoError) << c.what << ": " << e.errorString().toStdString();
        return o;
    }

    // Every row of the tables a step could write, in a comparable form.
    QStringList snapshot()
    {
        // Only these tables are compared, so a step that wrote to some other table would not show
        // a difference here.
        static const QStringList tables = {u"kc"_s,      u"materin"_s, u"materout"_s,  u"materre"_s, u"materall"_s,
                                           u"materth"_s, u"materio"_s, u"materle"_s,   u"materys"_s, u"matercg"_s,
                                           u"cljh"_s,    u"pd"_s,      u"zfmx"_s,      u"dljl"_s,    u"dljlgc"_s,
                                           u"materdy"_s, u"materfl"_s, u"materialx"_s, u"pay"_s,     u"stbm"_s};
        QStringList out;
        for (const QString& t : tables) {
            QStringList rows;
            for (const Row& r : m_db->rows(u"SELECT * FROM %1"_s.arg(t))) {
                QStringList cells;
                for (auto it = r.cbegin(); it != r.cend(); ++it)
                    cells << it.key() + u'=' + it.value().toString();
                rows << cells.join(u'|');
            }
            rows.sort();
            out << t + u": "_s + rows.join(u"; "_s);
        }
        return out;
    }

    // Each step refused with a message and nothing written, here and as a script of clgl-admin (exit 3).
    void expectEveryStepRefused(const std::vector<Case>& cases)
    {
        // One snapshot taken before all the steps and compared after each one, so every step must
        // leave the data just as the fixture set it.
        const QStringList before = snapshot();
        QJsonArray script;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const QJsonObject s = step(c);
            // The same parsed steps are also collected into one script for the clgl-admin run.
            script.append(s);
            const QJsonObject r = runOperation(*m_s, m_prompt, s);
            EXPECT_FALSE(r.value(u"ok"_s).toBool()) << QJsonDocument(r).toJson().toStdString();
            EXPECT_FALSE(r.value(u"message"_s).toString().isEmpty()) << QJsonDocument(r).toJson().toStdString();
            // A refusal must carry its own message; the generic service text counts as no reason.
            EXPECT_NE(r.value(u"message"_s).toString(), u"the service refused the step without a reason"_s);
            EXPECT_EQ(snapshot(), before);
        }

        // startSeat runs the collected script in a separate clgl-admin process on the same home,
        // and up to 300 seconds are allowed for it to finish.
        auto seat = startSeat(m_tdb->home(), script, u"boundary"_s);
        ASSERT_TRUE(seat->waitForFinished(300000));
        // Standard error from the process is printed when the exit code is not 3.
        EXPECT_EQ(seat->exitCode(), 3) << seat->readAllStandardError().toStdString();
        const std::vector<QJsonObject> answers = seatResults(*seat);
        // One answer per step means the process went on to the next step after each refusal.
        ASSERT_EQ(answers.size(), cases.size());
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].what);
            EXPECT_FALSE(answers[i].value(u"ok"_s).toBool()) << QJsonDocument(answers[i]).toJson().toStdString();
            EXPECT_FALSE(answers[i].value(u"message"_s).toString().isEmpty());
        }
        // The second run must also leave every compared table unchanged.
        EXPECT_EQ(snapshot(), before);
    }

    // Document codes found in SetUp, substituted for %RECEIPT, %LEASE and %VOIDED in each step.
    QString m_receipt, m_lease, m_voided;
};

// One more line than a document may hold, each a copy of `line`.
QString tooManyLines(const QString& line)
{
    QStringList lines;
    // i runs from 0 to kMaxDocumentLines inclusive, so a limit of N gives N + 1 copies.
    for (int i = 0; i <= kMaxDocumentLines; ++i)
        lines << line;
    return u"["_s + lines.join(u',') + u"]"_s;
}

std::vector<Case> boundaryCases()
{
    // Base lines for each kind of document; each case changes one member of one of them, replaces
    // a value in it or leaves a member out.
    const QString receiptLine = uR"({"clid": "101", "name": "水泥", "dw": "吨", "sl": 1, "sum1": 1})"_s;
    const QString issueLine = uR"({"clid": "101", "name": "水泥", "dw": "吨", "sl": 1})"_s;
    const QString thLine =
        uR"({"clid": "101", "name": "水泥", "dw": "吨", "thsl": 1, "thdj": 1, "supp": "青山建材", "gys": 5})"_s;
    const QString leaseLine = uR"({"name": "水泥", "clid": "101", "dw": "吨", "zlsl": 1, "zlr": "王五",
        "zlrq": "2026-8-1", "ghrq": "2026-8-5", "jsfc": "计头计尾", "cldj": 1})"_s;
    // backLine returns against the fixture's live lease through %LEASE, which step() fills in.
    const QString backLine = uR"({"name": "水泥", "clid": "101", "zldh": "%LEASE", "zlh": 1, "ghsl": 1,
        "ghr": "李四", "ondate": "2026-8-5", "zjts": 4, "ghje": 6})"_s;
    const QString planLine = uR"({"clid": "101", "jhl": 1, "jhsl": 1, "jhdj": 1})"_s;
    const QString siteLine = uR"({"clid": "101", "clmc": "水泥", "sl": 1, "dj": 1, "je": 1, "dhdate": "2026-8-1"})"_s;
    const QString flLine = uR"({"dydh": "0A01DY202608010001", "dyid": 1, "sl": 1})"_s;
    // ssgc 1 is put first in the args of every op, so the cases stay within the fixture's project.
    const QString ssgc = uR"("ssgc": 1)"_s;
    auto op = [&](const QString& name, const QString& args, const QString& answers = u"[true, false]"_s) {
        // args must be bare JSON members without braces, because they are joined after ssgc inside
        // one object; answers defaults to [true, false].
        return uR"({"op": "%1", "answers": %2, "args": {%3, %4}})"_s.arg(name, answers, ssgc, args);
    };
    // The head must end with a comma and a space, as receiptHead and the other heads do, so that
    // "lines" follows as another member.
    auto lines = [](const QString& head, const QString& ls) { return head + uR"("lines": )"_s + ls; };
    auto one = [](const QString& line) { return u"["_s + line + u"]"_s; };
    // value is wrapped in [] and element 0 is taken, so that any JSON value, including a bare true
    // or 0, can be parsed; for example, with(receiptLine, sl, true) gives the receipt line with sl
    // set to the boolean true.
    auto with = [](const QString& line, const QString& key, const QString& value) {
        // The line with one member set to a JSON value written out.
        QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        o.insert(key, QJsonDocument::fromJson((u"["_s + value + u"]"_s).toUtf8()).array().at(0));
        // The compact output keeps the line on a single line inside the step text.
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    };
    const QString receiptHead = uR"("supp": "青山建材", "gysid": 5, )"_s;
    const QString issueHead = uR"("llr": "张三", "llbm": "一工区", "ygid": 3, "bmid": 2, )"_s;
    const QString returnHead = uR"("flr": "张三", "flbm": "一工区", "ygid": 3, "bmid": 2, )"_s;
    const QString transferHead = uR"("drgc": 1, "drck": 1, )"_s;

    // The groups are: refusals of documents that do not exist or cannot take the change; booleans
    // or arrays where a number is needed; arrays, objects, numbers or NUL characters where text is
    // needed; values outside an enumeration; and ids that name no row. The two unknown-project
    // cases are written without op, so ssgc 99 is the only project they name.
    std::vector<Case> c = {
        // Refusals once answered as successes.
        {"void of an unknown rental code", op(u"rental.void"_s, uR"("code": "0A01IO209901010001")"_s)},
        {"void of a voided lease", op(u"rental.void"_s, uR"("code": "%VOIDED")"_s)},
        {"a lease of quantity 0",
         op(u"rental.saveLease"_s, lines(uR"("lb": 1, )"_s, one(with(leaseLine, u"zlsl"_s, u"0"_s))))},
        {"a return without its amount",
         op(u"rental.saveReturn"_s, lines({}, one(QString(backLine).replace(uR"(, "ghje": 6)"_s, QString()))))},
        {"a budget of a bare number", op(u"plans.saveBudget"_s, uR"("name": "预算", "lines": [1])"_s)},
        {"a modification of line id 0",
         op(u"documents.modify"_s, uR"("code": "%RECEIPT", "lines": [{"id": 0, "sl": 2}])"_s)},
        {"a modification without lines", op(u"documents.modify"_s, uR"("code": "%RECEIPT")"_s)},
        {"a modification of a blank line", op(u"documents.modify"_s, uR"("code": "%RECEIPT", "lines": [{"sl": 2}])"_s)},
        {"a void of an unknown budget", op(u"plans.voidBudget"_s, uR"("code": "0A01YS209901010001")"_s)},
        {"a delete of an unknown purchase plan", op(u"plans.deletePurchase"_s, uR"("code": "0A01CG209901010001")"_s)},
        {"a void of an unknown record", op(u"site.voidRecord"_s, uR"("kind": "DL", "code": "0A01DL209901010001")"_s)},
        {"a void of an unknown issue list", op(u"site.voidIssueList"_s, uR"("code": "0A01FL209901010001")"_s)},
        {"a void of an unknown document", op(u"documents.void"_s, uR"("code": "0A01IN209901010001")"_s)},
        {"a line deleted from an unknown document",
         op(u"documents.deleteLine"_s, uR"("code": "0A01IN209901010001", "id": 1)"_s)},
        {"a confirmation of an unknown transfer", op(u"stock.confirmTransfer"_s, uR"("code": "0A01AL209901010001")"_s)},
        {"a payment of an unknown receipt",
         op(u"analysis.payDebt"_s, uR"("code": "0A01IN209901010001", "amount": 1)"_s)},

        // Booleans for quantities.
        {"true as a received quantity",
         op(u"stock.saveReceipt"_s, lines(receiptHead, one(with(receiptLine, u"sl"_s, u"true"_s))))},
        {"true as an issued quantity",
         op(u"stock.saveIssue"_s, lines(issueHead, one(with(issueLine, u"sl"_s, u"true"_s))))},
        {"true as a returned quantity",
         op(u"stock.saveReturn"_s, lines(returnHead, one(with(issueLine, u"sl"_s, u"true"_s))))},
        {"true as a transferred quantity",
         op(u"stock.saveTransfer"_s, lines(transferHead, one(with(issueLine, u"sl"_s, u"true"_s))))},
        {"true as thsl", op(u"stock.saveSupplierReturn"_s, lines({}, one(with(thLine, u"thsl"_s, u"true"_s))))},
        {"true as zlsl",
         op(u"rental.saveLease"_s, lines(uR"("lb": 1, )"_s, one(with(leaseLine, u"zlsl"_s, u"true"_s))))},
        {"true as ghsl", op(u"rental.saveReturn"_s, lines({}, one(with(backLine, u"ghsl"_s, u"true"_s))))},
        {"true as jhl",
         op(u"plans.saveBudget"_s, lines(uR"("name": "预算", )"_s, one(with(planLine, u"jhl"_s, u"true"_s))))},
        {"true as jhsl",
         op(u"plans.savePurchase"_s, lines(uR"("name": "采购", )"_s, one(with(planLine, u"jhsl"_s, u"true"_s))))},
        {"true as a recorded quantity",
         op(u"site.saveRecord"_s,
            lines(uR"("kind": "GC", "supp": "青山建材", "gysid": 5, )"_s, one(with(siteLine, u"sl"_s, u"true"_s))))},
        {"true as an issue list quantity",
         op(u"site.saveIssueList"_s, lines(issueHead, one(with(flLine, u"sl"_s, u"true"_s))))},
        {"true as a modified quantity",
         op(u"documents.modify"_s, uR"("code": "%RECEIPT", "lines": [{"sl": true, "name": "水泥"}])"_s)},
        {"true as a counted quantity", op(u"analysis.count"_s, uR"("clid": "101", "count": true)"_s)},
        {"an array as a paid amount", op(u"analysis.payDebt"_s, uR"("code": "%RECEIPT", "amount": [])"_s)},
        {"true as a queried quantity", op(u"analysis.stock"_s, uR"("kind": "quantity", "quantity": true)"_s)},

        // Arrays, objects and NUL characters for text.
        {"an array as the supplier",
         op(u"stock.saveReceipt"_s, uR"("supp": [], "gysid": 5, "lines": [)"_s + receiptLine + u"]"_s)},
        {"an object as a name",
         op(u"stock.saveIssue"_s, lines(issueHead, one(QString(issueLine).replace(uR"("水泥")"_s, u"{}"_s))))},
        {"an array as a remark",
         op(u"rental.saveLease"_s, lines(uR"("lb": 1, )"_s, one(with(leaseLine, u"note"_s, u"[]"_s))))},
        {"a NUL in a name",
         op(u"stock.saveReceipt"_s,
            lines(receiptHead, one(QString(receiptLine).replace(uR"("水泥")"_s, uR"("水\u0000泥")"_s))))},
        {"a NUL in a plan name", op(u"plans.saveBudget"_s, lines(uR"("name": "预\u0000算", )"_s, one(planLine)))},
        {"a number as a document number", op(u"documents.read"_s, uR"("code": 12)"_s)},
        {"a number as a kind", op(u"site.openRecord"_s, uR"("kind": 1, "code": "x")"_s)},

        // Enumerations.
        {"tx of a purchase plan as text",
         op(u"plans.savePurchase"_s, lines(uR"("name": "采购", "tx": "yes", )"_s, one(planLine)))},
        {"tx of a purchase plan as 2",
         op(u"plans.savePurchase"_s, lines(uR"("name": "采购", "tx": 2, )"_s, one(planLine)))},
        {"an unknown lease type", op(u"rental.saveLease"_s, lines(uR"("type": "材料借入", )"_s, one(leaseLine)))},
        {"a lease kind 2", op(u"rental.saveLease"_s, lines(uR"("lb": 2, )"_s, one(leaseLine)))},
        {"an unknown outstanding option", op(u"rental.outstanding"_s, uR"("option": "everything")"_s)},
        {"an unknown query kind", op(u"documents.query"_s, uR"("kind": "XX")"_s)},
        {"an unknown query way", op(u"documents.query"_s, uR"("kind": "IN", "by": "colour")"_s)},
        {"an unknown confirmation state",
         op(u"documents.query"_s, uR"("kind": "AL", "by": "confirmation", "zt": 7)"_s)},
        {"an unknown stock query kind", op(u"analysis.stock"_s, uR"("kind": "negative")"_s)},
        {"an unknown count history way", op(u"analysis.countHistory"_s, uR"("by": "week")"_s)},
        {"an unknown usage mode", op(u"analysis.usage"_s, uR"("mode": "supplier")"_s)},
        {"an unknown ledger filter", op(u"analysis.ledger"_s, uR"("clid": "101", "filter": "rental")"_s)},
        {"an unknown debt way", op(u"analysis.debts"_s, uR"("by": "colour", "value": 1)"_s)},
        {"an unknown record kind", op(u"site.drawRecord"_s, uR"("kind": "XX", "gysid": 5)"_s)},
        {"an unknown transfer state", op(u"stock.incomingTransfers"_s, uR"("state": "lost")"_s)},

        // Ids that name nothing.
        {"supplier 999999 on a return to supplier",
         op(u"stock.saveSupplierReturn"_s, lines({}, one(with(thLine, u"gys"_s, u"999999"_s))))},
        {"supplier -1 on a return to supplier",
         op(u"stock.saveSupplierReturn"_s, lines({}, one(with(thLine, u"gys"_s, u"-1"_s))))},
        {"supplier 0 on a return to supplier",
         op(u"stock.saveSupplierReturn"_s, lines({}, one(with(thLine, u"gys"_s, u"0"_s))))},
        {"staff member 3 as a supplier",
         op(u"stock.saveReceipt"_s, lines(uR"("supp": "青山建材", "gysid": 3, )"_s, one(receiptLine)))},
        {"an unknown supplier of a purchase plan",
         op(u"plans.savePurchase"_s, lines(uR"("name": "采购", "gysid": 999999, )"_s, one(planLine)))},
        {"an unknown department",
         op(u"stock.saveIssue"_s, lines(uR"("llr": "张三", "llbm": "一工区", "bmid": 9, )"_s, one(issueLine)))},
        {"an unknown staff member",
         op(u"stock.saveReturn"_s,
            lines(uR"("flr": "张三", "flbm": "一工区", "ygid": 9, "bmid": 2, )"_s, one(issueLine)))},
        {"an unknown target project",
         op(u"stock.saveTransfer"_s, lines(uR"("drgc": 99, "drck": 1, )"_s, one(issueLine)))},
        {"an unknown material",
         op(u"stock.saveReceipt"_s, lines(receiptHead, one(QString(receiptLine).replace(u"101"_s, u"999"_s))))},
        {"an unknown material of a budget",
         op(u"plans.saveBudget"_s,
            lines(uR"("name": "预算", )"_s, one(QString(planLine).replace(u"101"_s, u"999"_s))))},
        {"an unknown material of a lease",
         op(u"rental.saveLease"_s, lines(uR"("lb": 0, )"_s, one(QString(leaseLine).replace(u"101"_s, u"999"_s))))},
        {"an unknown material counted", op(u"analysis.count"_s, uR"("clid": "999", "count": 1)"_s)},
        {"an unknown material's stock level", op(u"plans.setStockLevel"_s, uR"("clid": "999", "zdyj": 1)"_s)},
        {"an unknown supplier's supply", op(u"analysis.supply"_s, uR"("gysid": 999999)"_s)},
        {"an unknown supplier's debts", op(u"analysis.debts"_s, uR"("by": "supplier", "value": 999999)"_s)},
        {"an unknown supplier's documents",
         op(u"documents.query"_s, uR"("kind": "IN", "by": "supplier", "id": 999999)"_s)},
        {"an unknown supplier's arrivals", op(u"site.drawRecord"_s, uR"("kind": "GC", "gysid": 999999)"_s)},
        {"an unknown class's arrivals", op(u"site.drawRecord"_s, uR"("kind": "DL", "gysid": 5, "flid": 999)"_s)},
        {"an unknown department's issue list",
         op(u"site.saveIssueList"_s, lines(uR"("llr": "张三", "ygid": 3, "bmid": 9, )"_s, one(flLine)))},
        {"an unknown rental document", op(u"rental.document"_s, uR"("code": "0A01IO209901010001")"_s)},
        {"an unknown rental document modified",
         op(u"rental.modify"_s, lines(uR"("code": "0A01IO209901010001", )"_s, one(leaseLine)))},
        {"an unknown budget opened", op(u"plans.openBudget"_s, uR"("code": "0A01YS209901010001")"_s)},
        {"an unknown budget imported", op(u"plans.importBudget"_s, uR"("budget": "0A01YS209901010001")"_s)},
        {"an unknown purchase plan imported", op(u"plans.receiptImport"_s, uR"("code": "0A01CG209901010001")"_s)},
        {"an unknown record opened", op(u"site.openRecord"_s, uR"("kind": "DY", "code": "0A01DY209901010001")"_s)},
        {"an unknown inspection imported", op(u"site.importInspection"_s, uR"("code": "0A01DY209901010001")"_s)},
        {"an unknown issue list opened", op(u"site.openIssueList"_s, uR"("code": "0A01FL209901010001")"_s)},
        {"an unknown stock document read", op(u"documents.read"_s, uR"("code": "0A01IN209901010001")"_s)},
        {"an unknown stock document's lines", op(u"stock.documentLines"_s, uR"("code": "0A01IN209901010001")"_s)},
        {"an unknown project", uR"({"op": "stock.rows", "args": {"ssgc": 99}})"_s},
        {"a rejection of an unknown transfer", op(u"stock.rejectTransfer"_s, uR"("code": "0A01AL209901010001")"_s)},
        {"a delete of an unknown budget", op(u"plans.deleteBudget"_s, uR"("code": "0A01YS209901010001")"_s)},
        {"a void of an unknown purchase plan", op(u"plans.voidPurchase"_s, uR"("code": "0A01CG209901010001")"_s)},
        {"a number as a material name", op(u"plans.stockLevels"_s, uR"("clmc": 5)"_s)},
        {"an unknown material's level added", op(u"plans.addStockLevel"_s, uR"("clid": "999")"_s)},
        {"an unknown material's level deleted", op(u"plans.deleteStockLevel"_s, uR"("clid": "999")"_s)},
        {"a delete of an unknown record",
         op(u"site.deleteRecord"_s, uR"("kind": "GC", "code": "0A01GC209901010001")"_s)},
        {"a delete of an unknown issue list", op(u"site.deleteIssueList"_s, uR"("code": "0A01FL209901010001")"_s)},
        {"inspections of no date", op(u"site.inspectionLines"_s, uR"("ondate": "yesterday")"_s)},
        {"a movement detail from no date", op(u"site.movementDetail"_s, uR"("date1": "2026-02-30")"_s)},
        {"a budget execution of an unknown project", uR"({"op": "plans.budgetExecution", "args": {"ssgc": 99}})"_s},
    };

    // One line more than a document holds.
    const std::vector<std::pair<const char*, QString>> bounded = {
        {"stock.saveReceipt", receiptHead + uR"("lines": )"_s + tooManyLines(receiptLine)},
        {"stock.saveIssue", issueHead + uR"("lines": )"_s + tooManyLines(issueLine)},
        {"stock.saveReturn", returnHead + uR"("lines": )"_s + tooManyLines(issueLine)},
        {"stock.saveTransfer", transferHead + uR"("lines": )"_s + tooManyLines(issueLine)},
        {"stock.saveSupplierReturn", uR"("lines": )"_s + tooManyLines(thLine)},
        {"rental.saveLease", uR"("lb": 1, "lines": )"_s + tooManyLines(leaseLine)},
        {"rental.saveReturn", uR"("lines": )"_s + tooManyLines(backLine)},
        {"rental.modify", uR"("code": "%LEASE", "lines": )"_s + tooManyLines(leaseLine)},
        {"plans.saveBudget", uR"("name": "预算", "lines": )"_s + tooManyLines(planLine)},
        {"plans.savePurchase", uR"("name": "采购", "lines": )"_s + tooManyLines(planLine)},
        {"plans.importBudget", uR"("budget": "x", "lines": )"_s + tooManyLines(planLine)},
        {"site.saveRecord", uR"("kind": "GC", "supp": "青山建材", "gysid": 5, "lines": )"_s + tooManyLines(siteLine)},
        {"site.saveIssueList", issueHead + uR"("lines": )"_s + tooManyLines(flLine)},
        {"documents.modify", uR"("code": "%RECEIPT", "lines": )"_s + tooManyLines(receiptLine)},
    };
    // Each bounded entry becomes a case named after its operation, holding kMaxDocumentLines + 1
    // lines.
    for (const auto& [name, args] : bounded)
        c.push_back({name, op(QString::fromLatin1(name), args)});
    return c;
}

TEST_F(ScriptBoundaryTest, EveryOperationThatSavesVoidsOrReadsRefusesWhatItCannotTrust)
{
    // Each boundary case runs both in this process and in the clgl-admin script.
    expectEveryStepRefused(boundaryCases());
}

TEST_F(ScriptBoundaryTest, ARightRefusedIsNeverASuccess)
{
    // The account type sees the stocktaking window but may not change stock there, and sees neither the
    // debts nor the budget execution.
    m_db->exec(u"INSERT INTO stkz (id, qslb, cdid, cd, mc, fl, stlb, xs, mr, new, edit, zf, del) "
               "VALUES (3001, 0, 0, :pd, '', '', 0, 1, 0, 1, 0, 1, 1), (3002, 0, 0, :qk, '', '', 0, 0, 0, 1, 1, 1, 1), "
               "(3003, 0, 0, :ys, '', '', 0, 0, 0, 1, 1, 1, 1)"_s,
               {{u"pd"_s, keys::kStocktaking}, {u"qk"_s, keys::kDebts}, {u"ys"_s, kBudgetOverviewKey}});
    // Negative stock for 101 gives analysis.clearNegative something to clear, so its refusal can
    // only come from the missing right.
    m_db->exec(u"UPDATE kc SET kcsl = -1 WHERE clid = '101'"_s);
    expectEveryStepRefused({
        {"clearing negative stock", uR"({"op": "analysis.clearNegative", "answers": [true], "args": {"ssgc": 1}})"_s},
        {"the debts", uR"({"op": "analysis.debts", "args": {"ssgc": 1, "by": "all"}})"_s},
        {"paying a debt", uR"({"op": "analysis.payDebt", "args": {"ssgc": 1, "code": "%RECEIPT", "amount": 1}})"_s},
        {"the budget execution", uR"({"op": "plans.budgetExecution", "args": {"ssgc": 1}})"_s},
    });
}

// A line the window leaves out is reported by its place, and the step is refused though the other lines
// are stored; blank grid rows are no lines.
TEST_F(ScriptBoundaryTest, ADroppedLineIsReportedAndRefusesTheStep)
{
    // %1 is the lease code, and %2 either adds a ghje member or leaves it out, so the same
    // template gives a line with its amount and a line without one.
    const QString back = uR"({"name": "水泥", "clid": "101", "zldh": "%1", "zlh": 1, "ghsl": 1, "ghr": "李四",
        "ondate": "2026-8-5", "zjts": 4%2})"_s;
    // The lines array is [with ghje, blank row, without ghje]. The blank row counts as no line but
    // keeps its place, so the line without an amount is reported at place 2 while the line at
    // place 0 is stored and the step is still refused.
    QJsonObject r =
        runOperation(*m_s, m_prompt,
                     step({"return", uR"({"op": "rental.saveReturn", "answers": [false], "args": {"lines": [%1,
                                     {"name": "", "ghsl": ""}, %2]}})"_s.arg(back.arg(u"%LEASE"_s, u", \"ghje\": 6"_s),
                                                                             back.arg(u"%LEASE"_s, QString()))}));
    EXPECT_FALSE(r.value(u"ok"_s).toBool()) << QJsonDocument(r).toJson().toStdString();
    EXPECT_EQ(r.value(u"message"_s).toString(), u"请录入实际归还金额"_s);
    QJsonObject result = r.value(u"result"_s).toObject();
    EXPECT_EQ(result.value(u"lines"_s).toArray().size(), 1);
    EXPECT_EQ(result.value(u"dropped"_s).toArray(),
              (QJsonArray{QJsonObject{{u"line"_s, 2}, {u"message"_s, u"请录入实际归还金额"_s}}}));
    // sysl of the lease falls from 10 to 9, showing that the one stored return line took effect
    // even though the step failed.
    EXPECT_EQ(sysl(m_lease), 9);

    // The 中砂 line with zlsl 0 is dropped at place 0, and only the 碎石 line is stored.
    r = runOperation(*m_s, m_prompt,
                     step({"lease", uR"({"op": "rental.saveLease", "answers": [false], "args": {"lb": 1, "lines": [
        {"name": "中砂", "clid": "102", "zlsl": 0, "zlr": "王五", "zlrq": "2026-8-1", "ghrq": "2026-8-5", "cldj": 1},
        {"name": "碎石", "clid": "103", "zlsl": 2, "zlr": "王五", "zlrq": "2026-8-1", "ghrq": "2026-8-5", "cldj": 1}]}})"_s}));
    EXPECT_FALSE(r.value(u"ok"_s).toBool()) << QJsonDocument(r).toJson().toStdString();
    result = r.value(u"result"_s).toObject();
    ASSERT_EQ(result.value(u"lines"_s).toArray().size(), 1);
    EXPECT_EQ(result.value(u"lines"_s).toArray().at(0).toObject().value(u"clid"_s).toString(), u"103"_s);
    ASSERT_EQ(result.value(u"dropped"_s).toArray().size(), 1);
    EXPECT_EQ(result.value(u"dropped"_s).toArray().at(0).toObject().value(u"line"_s).toInt(), 0);

    // Every line stored: a success.
    r = runOperation(
        *m_s, m_prompt,
        step({"whole return", uR"({"op": "rental.saveReturn", "answers": [false], "args": {"lines": [%1]}})"_s.arg(
                                  back.arg(u"%LEASE"_s, u", \"ghje\": 6"_s))}));
    EXPECT_TRUE(r.value(u"ok"_s).toBool()) << QJsonDocument(r).toJson().toStdString();
    // With nothing dropped, the answer carries neither a dropped member nor a message.
    EXPECT_FALSE(r.value(u"result"_s).toObject().contains(u"dropped"_s));
    EXPECT_FALSE(r.contains(u"message"_s));
}

} // namespace
} // namespace clgl::test
