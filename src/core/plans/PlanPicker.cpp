/*
 * Feeds the plan picker and the receipt's plan import from the open project's plan tables, bound
 * from the session. planPickerRows reads either the budget lines or the purchase lines of the
 * project and warehouse, renaming both tables' columns to one set of names so a single mapping
 * fills PlanPickerRow. receiptPlanImport takes the PlanChoice the picker returns and turns the
 * matching purchase lines into ReceiptLines. It joins the template catalogue for conversion data
 * and a fallback price, and skips materials that are mix-ratio mains or already in the receipt
 * grid. Neither function writes to the database.
 */
#include "plans/PlanPicker.h"

#include "db/Database.h"
#include "session/Session.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace clgl {

QString planPickerCaption(PlanPickerMode mode)
{
    // Any mode other than Budget gets the purchase caption.
    return mode == PlanPickerMode::Budget ? u"材料预算列表"_s : u"材料计划列表"_s;
}

std::vector<PlanPickerRow> planPickerRows(Session& s, PlanPickerMode mode)
{
    const bool budget = mode == PlanPickerMode::Budget;
    // Both queries return the same column names. The budget table has no supplier or arrived
    // count, so those come back NULL and end up as an empty string and a null QVariant. Rows are
    // ordered by plan code, then line number.
    const QString sql =
        budget ? u"SELECT code, name, ondate, mc, spec, dw, NULL AS supplier, jhl AS quantity, jhdj AS price, "
                 "jhje AS amount, NULL AS arrived, note, bzr AS author, czy, ysh AS line FROM materys "
                 "WHERE ssgc = :g AND ssck = :k ORDER BY code, ysh"_s
               : u"SELECT code, name, ondate, mc, spec, dw, zygys AS supplier, jhsl AS quantity, jhdj AS price, "
                 "jhje AS amount, dhsl AS arrived, note, jhr AS author, czy, cgh AS line FROM matercg "
                 "WHERE ssgc = :g AND ssck = :k ORDER BY code, cgh"_s;
    std::vector<PlanPickerRow> out;
    for (const Row& r : s.db.rows(sql, {{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}})) {
        PlanPickerRow p;
        p.code = r.value(u"code"_s).toString();
        p.name = r.value(u"name"_s).toString();
        p.ondate = s.db.dialect().toDate(r.value(u"ondate"_s));
        p.mc = r.value(u"mc"_s).toString();
        p.spec = r.value(u"spec"_s).toString();
        p.dw = r.value(u"dw"_s).toString();
        p.supplier = r.value(u"supplier"_s).toString();
        // The numeric columns stay QVariants, so a NULL can still be told apart from 0.
        p.quantity = r.value(u"quantity"_s);
        p.price = r.value(u"price"_s);
        p.amount = r.value(u"amount"_s);
        p.arrived = r.value(u"arrived"_s);
        p.note = r.value(u"note"_s).toString();
        p.author = r.value(u"author"_s).toString();
        p.czy = r.value(u"czy"_s).toString();
        p.line = r.value(u"line"_s).toInt();
        out.push_back(p);
    }
    return out;
}

ReceiptPlanImport receiptPlanImport(Session& s, const PlanChoice& choice, const QStringList& gridClids)
{
    ReceiptPlanImport out;
    // An unchosen PlanChoice (empty code) yields no lines and an empty supp and gysid.
    if (!choice.chosen())
        return out;
    QVariantMap b{
        {u"c"_s, choice.code.trimmed()}, {u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}, {u"mb"_s, s.project.mbid}};
    QString where;
    if (choice.line != 0) {
        where = u" AND p.cgh = :l"_s;
        b.insert(u"l"_s, choice.line);
    }
    // The inner join on the project's template (mbid) drops plan lines whose material is not in
    // that catalogue. mix counts the clpb rows of the material, and any count above 0 skips the
    // line.
    const auto rows = s.db.rows(
        u"SELECT p.mc, p.spec, p.dw, p.zygys, p.gysid, p.clid, p.jhsl, p.jhdj, m.price, m.hsxs, m.hsdw, m.pid, "
        "(SELECT count(*) FROM clpb WHERE clpb.clid = p.clid) AS mix FROM matercg p "
        "INNER JOIN materialx m ON m.id = p.clid AND m.mbid = :mb "
        "WHERE p.code = :c AND p.ssgc = :g AND p.ssck = :k%1 ORDER BY p.cgh"_s.arg(where),
        b);
    // Seeded with the grid's trimmed, non-blank ids. Each taken line adds its own, so a material
    // repeated within the plan is taken once and its later repeats get the skip message.
    QSet<QString> present;
    for (const QString& c : gridClids) {
        if (!c.trimmed().isEmpty())
            present.insert(c.trimmed());
    }
    auto text = [](const QVariant& v) { return v.isNull() ? QString() : v.toString(); };
    for (const Row& r : rows) {
        const QString clid = r.value(u"clid"_s).toString();
        if (r.value(u"mix"_s).toInt() > 0) {
            s.prompt.info(u"计划中含有配比主材料,系统将自动跳过本项"_s);
            continue;
        }
        if (present.contains(clid)) {
            s.prompt.info(u"选择的材料已经存在,系统将跳过此项选择"_s);
            continue;
        }
        present.insert(clid);
        ReceiptLine l;
        l.name = r.value(u"mc"_s).toString();
        l.spec = r.value(u"spec"_s).toString();
        l.dw = r.value(u"dw"_s).toString();
        l.clid = clid;
        l.pid = text(r.value(u"pid"_s));
        l.hsdw = text(r.value(u"hsdw"_s));
        const QVariant hsxs = r.value(u"hsxs"_s);
        l.hsxs = hsxs.isNull() ? QString() : QString::number(hsxs.toDouble(), 'g', 15);
        const QVariant q = r.value(u"jhsl"_s);
        l.sl = q.isNull() ? QString() : QString::number(q.toDouble(), 'g', 15);
        // The plan's unit price; a plan line without one takes the catalogue's.
        const QVariant planned = r.value(u"jhdj"_s);
        const QVariant catalogue = r.value(u"price"_s);
        // For example, jhdj NULL or 0 with a catalogue price of 12.5 gives "12.5", while jhdj 8
        // gives "8" whatever the catalogue holds. Both NULL gives an empty sum1.
        const QVariant price = !planned.isNull() && planned.toDouble() != 0 ? planned : catalogue;
        l.sum1 = price.isNull() ? QString() : QString::number(price.toDouble(), 'g', 15);
        out.lines.push_back(l);
        // Overwritten by each taken line, so the header gets the last taken line's supplier and
        // id.
        out.supp = r.value(u"zygys"_s).toString();
        out.gysid = text(r.value(u"gysid"_s));
    }
    return out;
}

} // namespace clgl
