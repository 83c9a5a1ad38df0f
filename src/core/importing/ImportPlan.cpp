/*
 * Turns the rows of a spreadsheet into one of four imports: catalogue materials, opening stock, a
 * receipt or a purchase plan. previewImport checks the open project, the user's right and the
 * column mapping, then gives every non-blank data row to a Checker. The Checker resolves the row
 * against the open project's catalogue template and writes into it either a refusal message or the
 * resolved id and numbers. runImport takes only the rows that passed. Catalogue rows are inserted
 * directly under one transaction with freshly drawn ids; the other targets become receipt or plan
 * lines handed to saveReceipt or savePurchasePlan.
 */
#include "importing/ImportPlan.h"

#include "audit/AuditTrail.h"
#include "catalogue/CategoryService.h"
#include "db/Database.h"
#include "documents/DocumentWriter.h"
#include "documents/StatementCache.h"
#include "plans/PurchasePlan.h"
#include "session/Numbering.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "stock/StockRules.h"
#include "util/Numbers.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>

#include <cmath>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// Both the interval between progress calls while previewing and the size of each catalogue batch
// written before a progress call.
constexpr int kProgressStep = 500;
const QString kNotOpen = u"请先打开工程"_s;

struct Material {
    QString id, name, spec, unit, pid;
};

// The open project's catalogue template in memory: by id, and by name.
struct Catalogue {
    QHash<QString, Material> byId;
    QHash<QString, QStringList> byName; // ids in catalogue order

    void load(Session& s)
    {
        // Fields are trimmed so lookups match the trimmed cells of a sheet; ORDER BY pl makes the
        // first id under a name the one the catalogue lists first.
        for (const Row& r : s.db.rows(u"SELECT id, name, spec, unit, pid FROM materialx WHERE mbid = :mb ORDER BY pl"_s,
                                      {{u"mb"_s, s.project.mbid}})) {
            Material m{r.value(u"id"_s).toString(), r.value(u"name"_s).toString().trimmed(),
                       r.value(u"spec"_s).toString().trimmed(), r.value(u"unit"_s).toString().trimmed(),
                       r.value(u"pid"_s).toString().trimmed()};
            // Indexed by name before m is moved into byId.
            byName[m.name] << m.id;
            byId.insert(m.id, std::move(m));
        }
    }
    bool hasPair(const QString& name, const QString& spec) const
    {
        // Specs compare exactly, so an empty spec matches only a material whose spec is also
        // empty.
        for (const QString& id : byName.value(name)) {
            if (byId.value(id).spec == spec)
                return true;
        }
        return false;
    }
};

QString label(const QString& name, const QString& spec)
{
    // Name Pipe with spec DN20 gives "Pipe DN20"; with no spec the name stands alone.
    return spec.isEmpty() ? name : name + u' ' + spec;
}

QString repeated(const QString& name, const QString& spec, int firstRow)
{
    return u"材料["_s + label(name, spec) + u"]与第%1行重复"_s.arg(firstRow);
}

// The refusals of a material line, as the target's window words them.
struct LineTexts {
    QString quantity;
    QString price;
};
LineTexts lineTexts(ImportTarget t)
{
    // A purchase plan words the quantity and price refusals differently from the stock documents.
    if (t == ImportTarget::PurchasePlan)
        return {u"请正确输入计划采购量"_s, u"请正确输入计划单价"_s};
    return {u"请录入材料数量!"_s, u"请正确输入单价!"_s};
}

class Checker {
public:
    Checker(Session& s, ImportTarget t)
        : m_s(s)
        , m_t(t)
        , m_info(importTarget(t))
    {
        m_catalogue.load(s);
        if (t == ImportTarget::Catalogue) {
            // Ordered by id as a number, and the first id kept for a repeated name, so each
            // category name maps to its lowest id.
            for (const Row& r : s.db.rows(u"SELECT id, name FROM material WHERE mbid = :mb ORDER BY %1"_s.arg(
                                              s.db.dialect().textAsInteger(u"id"_s)),
                                          {{u"mb"_s, s.project.mbid}})) {
                const QString n = r.value(u"name"_s).toString().trimmed();
                if (!m_categories.contains(n))
                    m_categories.insert(n, r.value(u"id"_s).toString());
            }
        }
        if (t == ImportTarget::OpeningStock) {
            // Only live opening-stock rows count: a null zf is read as 0, so only rows marked 1
            // are left out.
            for (const Row& r :
                 s.db.rows(u"SELECT DISTINCT clid FROM materin WHERE ssgc = :g AND ssck = :k AND "
                           "rklx = :kind AND COALESCE(zf, 0) <> 1"_s,
                           {{u"g"_s, s.project.ssgc}, {u"k"_s, s.project.ssck}, {u"kind"_s, kOpeningStock}}))
                m_opened.insert(r.value(u"clid"_s).toString());
        }
    }

    QString cell(const ImportRow& r, QStringView key) const
    {
        // An absent field (index -1) or a row with too few cells reads as empty.
        const int i = m_info.fieldIndex(key);
        return i >= 0 ? r.cells.value(i) : QString();
    }

    // Each rule returns an empty string when the row passes.
    void check(ImportRow& r) { r.message = m_t == ImportTarget::Catalogue ? catalogueRow(r) : materialLine(r); }

private:
    QString catalogueRow(ImportRow& r)
    {
        const QString name = cell(r, u"name"), spec = cell(r, u"spec");
        if (name.isEmpty())
            return u"材料名称不能为空"_s;
        // An empty conversion factor or price is allowed; any other parse problem refuses the row.
        const ParsedNumber hsxs = parseNumber(cell(r, u"hsxs"), kPriceRule);
        if (!hsxs.ok() && hsxs.problem != NumberProblem::Empty)
            return u"\u201C换算系数\u201D只能输入数字和小数点,不能输入负号或字母"_s;
        const ParsedNumber price = parseNumber(cell(r, u"price"), kPriceRule);
        if (!price.ok() && price.problem != NumberProblem::Empty)
            return u"请正确输入单价!"_s;
        r.price = price.value;
        const QString category = cell(r, u"category");
        if (category.size() > 20)
            return u"材料类别名称不能超过20个字"_s;
        // An empty category goes to the root; a name the template lacks gives an empty id, which
        // importCatalogue later fills with a newly created category.
        r.category = category.isEmpty() ? kRootCategory : m_categories.value(category);
        // An exact repeat is refused even without a spec: a file imported twice must not double the catalogue.
        if (m_catalogue.hasPair(name, spec))
            return u"材料库已经存在名称与规格完全相同的材料"_s;
        // The NUL separator keeps "ab"+"c" apart from "a"+"bc". A row refused against the template
        // never enters m_seen, so a repeat in the file points at the first row that passed.
        const QString pair = name + QChar(0) + spec;
        if (const auto it = m_seen.constFind(pair); it != m_seen.cend())
            return repeated(name, spec, *it);
        m_seen.insert(pair, r.sheetRow);
        return {};
    }

    QString materialLine(ImportRow& r)
    {
        const LineTexts texts = lineTexts(m_t);
        const QString name = cell(r, u"name"), spec = cell(r, u"spec"), clid = cell(r, u"clid");
        if (name.isEmpty() && clid.isEmpty())
            return u"材料名称不能为空"_s;
        // Quantity is the only number that must be present; price and amount may each be empty.
        const ParsedNumber q = parseNumber(cell(r, u"sl"), kQuantityRule);
        if (!q.ok())
            return texts.quantity;
        const ParsedNumber price = parseNumber(cell(r, u"sum1"), kPriceRule);
        if (!price.ok() && price.problem != NumberProblem::Empty)
            return texts.price;
        const ParsedNumber amount = parseNumber(cell(r, u"sum2"), kAmountRule);
        if (!amount.ok() && amount.problem != NumberProblem::Empty)
            return u"请正确输入金额!"_s;
        r.quantity = q.value;
        r.price = price.value;
        // Example: sl 4 and sum2 10 with no price give price 2.5, from roundQuantity of 10/4.
        if (price.problem == NumberProblem::Empty && amount.ok())
            r.price = roundQuantity(amount.value / q.value); // a note that gives only the amount
        r.amount = receiptAmount(r.quantity, r.price);
        // With both price and amount given, the amount must agree with receiptAmount to within
        // 0.005: if that gives 6 for sl 3 and price 2, a written 6.01 differs by 0.01 and is
        // refused.
        if (price.ok() && amount.ok() && std::fabs(r.amount - amount.value) >= 0.005)
            return u"金额与数量×单价不符"_s;

        // The material: by its id, else by name (and spec) in the catalogue. A line is never turned into a
        // new catalogue material: a misspelt name would quietly add one.
        if (!clid.isEmpty()) {
            // A given id wins over name and spec, but it must be in the template.
            if (!m_catalogue.byId.contains(clid))
                return unknownMaterialText(clid);
            r.clid = clid;
        } else {
            QStringList ids = m_catalogue.byName.value(name);
            // A single match by name is taken whatever its spec when no spec is written; otherwise
            // the candidates narrow to those whose spec equals the written one.
            if (!spec.isEmpty() || ids.size() > 1) {
                QStringList same;
                for (const QString& id : ids) {
                    if (m_catalogue.byId.value(id).spec == spec)
                        same << id;
                }
                // Example: two materials named Pipe, with specs DN20 and DN25, and no spec in the
                // row: neither has an empty spec, so the row is asked for one.
                if (same.isEmpty() && spec.isEmpty())
                    return u"材料["_s + name + u"]在材料库中有多种规格,请填写规格"_s;
                ids = same;
            }
            // Reached when no material has the name, or when no candidate has the written spec.
            if (ids.isEmpty())
                return u"材料["_s + label(name, spec) + u"]不在本项目的材料库中"_s;
            // Of several exact matches, the first in catalogue order is taken.
            r.clid = ids.front();
        }
        // operator[] cannot insert here: both branches have proved that r.clid is a key of byId.
        const Material& m = m_catalogue.byId[r.clid];
        // The line carries the catalogue's name and spec (as a pick fills them), and its unit unless the
        // note gives one.
        r.cells[m_info.fieldIndex(u"name")] = m.name;
        r.cells[m_info.fieldIndex(u"spec")] = m.spec;
        // A unit written in the sheet is kept even where it differs from the catalogue's.
        if (cell(r, u"unit").isEmpty())
            r.cells[m_info.fieldIndex(u"unit")] = m.unit;
        // Repeats are judged by resolved id, so the same material named once by id and once by
        // name is caught.
        if (const auto it = m_seen.constFind(r.clid); it != m_seen.cend())
            return repeated(m.name, m.spec, *it);
        m_seen.insert(r.clid, r.sheetRow);
        // Checked after the row is recorded in m_seen, so a later row of the same material reports
        // the repeat rather than the existing opening stock.
        if (m_t == ImportTarget::OpeningStock && m_opened.contains(r.clid))
            return u"材料["_s + label(m.name, m.spec) + u"]已经录入期初库存"_s;
        return {};
    }

    Session& m_s;
    ImportTarget m_t;
    const ImportTargetInfo& m_info;
    Catalogue m_catalogue;
    QHash<QString, QString> m_categories; // name → id
    QSet<QString> m_opened;               // materials with opening stock already
    QHash<QString, int> m_seen;           // material (or name and spec) → the sheet row that had it first
};

// The material id after `id` in the generator's form: a number, or "bc" and seven digits.
std::optional<QString> nextMaterialId(const QString& id)
{
    // Example: bc0000041 gives bc0000042, and 123 gives 124; beyond 9999999 neither form has a
    // next id.
    const bool bc = id.startsWith(u"bc"_s);
    const qint64 n = (bc ? id.mid(2) : id).toLongLong() + 1;
    if (n > 9999999)
        return std::nullopt;
    return bc ? u"bc"_s + u"%1"_s.arg(n, 7, 10, QLatin1Char('0')) : QString::number(n);
}

ImportOutcome refused(const QString& message)
{
    ImportOutcome o;
    o.message = message;
    return o;
}

ImportOutcome importCatalogue(Session& s, const ImportPreview& p, const ImportProgress& progress)
{
    const ImportTargetInfo& info = importTarget(p.target);
    auto cell = [&](const ImportRow& r, QStringView key) { return r.cells.value(info.fieldIndex(key)); };
    const qint64 total = p.valid();
    Transaction tx(s.db);
    // One seat at a time draws catalogue and category ids.
    s.db.exec(u"SELECT mbid FROM mbfile ORDER BY mbid"_s + s.db.dialect().forUpdate());

    // The categories the rows name that the template lacks: top-level categories, in order of appearance.
    QHash<QString, QString> created;
    // Only passing rows whose category the checker left empty get a new category, each name once
    // and in order of appearance; pid '-1' makes it top-level.
    for (const ImportRow& r : p.rows) {
        const QString name = cell(r, u"category");
        if (!r.ok() || !r.category.isEmpty() || created.contains(name))
            continue;
        // Category ids are drawn while the mbfile rows are locked by the statement above.
        const QString id = nextCategoryId(s.db);
        s.db.exec(u"INSERT INTO material (id, pid, name, mbid) VALUES (:id, '-1', :n, :mb)"_s,
                  {{u"id"_s, id}, {u"n"_s, name}, {u"mb"_s, s.project.mbid}});
        created.insert(name, id);
    }

    // The first material id comes from newclbm; each later passing row takes the next one from
    // nextMaterialId.
    std::optional<QString> id = newclbm(s);
    if (!id)
        return refused(u"数据溢出"_s);
    StatementCache sql(s.db);
    const QStringList columns = {u"id"_s,   u"pid"_s,  u"name"_s,  u"spec"_s, u"unit"_s,
                                 u"hsdw"_s, u"hsxs"_s, u"price"_s, u"note"_s, u"mbid"_s};
    std::vector<QVariantList> batch;
    qint64 done = 0;
    // Each flush hands up to 500 rows to insertRows, which splits them again: 500 rows become
    // fifteen runs of 32, then 16, then 4.
    auto flush = [&] {
        insertRows(sql, u"materialx"_s, columns, batch);
        done += qint64(batch.size());
        batch.clear();
        if (progress)
            progress(done, total);
    };
    for (const ImportRow& r : p.rows) {
        if (!r.ok())
            continue;
        // When the ids run out part-way, the warning is shown and the function returns before
        // tx.commit, so no batch flushed earlier is committed.
        if (!id) {
            s.prompt.warn(u"数据溢出"_s);
            return refused(u"数据溢出"_s);
        }
        // An empty factor or price cell is written as a null of type double rather than 0.
        const QString hsxs = cell(r, u"hsxs");
        // The category is the checker's id or, for a name the template lacked, the one created
        // above.
        batch.push_back({*id, r.category.isEmpty() ? created.value(cell(r, u"category")) : r.category, cell(r, u"name"),
                         cell(r, u"spec"), cell(r, u"unit"), cell(r, u"hsdw"),
                         hsxs.isEmpty() ? QVariant(QMetaType::fromType<double>()) : QVariant(parseNumber(hsxs).value),
                         cell(r, u"price").isEmpty() ? QVariant(QMetaType::fromType<double>()) : QVariant(r.price),
                         cell(r, u"note"), s.project.mbid});
        id = nextMaterialId(*id);
        if (batch.size() >= size_t(kProgressStep))
            flush();
    }
    flush();
    // Recorded inside the transaction after all rows, with the counts of materials written and
    // categories created.
    recordAudit(s, {kCatalogueImportEvent,
                    QString(),
                    {{u"materials"_s, done}, {u"categories"_s, int(created.size())}},
                    s.project.ssgc,
                    s.project.ssck});
    tx.commit();
    ImportOutcome o;
    o.ok = true;
    o.imported = int(done);
    return o;
}

ImportOutcome fromSave(const SaveOutcome& saved)
{
    ImportOutcome o;
    o.ok = saved.saved();
    o.imported = saved.lines;
    o.code = saved.code;
    // A failed save without its own message is reported as having no rows to import.
    o.message = saved.saved() ? QString() : saved.message.isEmpty() ? u"没有可导入的行"_s : saved.message;
    return o;
}

} // namespace

int ImportPreview::valid() const
{
    int n = 0;
    for (const ImportRow& r : rows)
        n += r.ok() ? 1 : 0;
    return n;
}

int ImportPreview::refused() const
{
    return int(rows.size()) - valid();
}

SheetData readImportFile(const Session& s, const QString& path, const QString& sheet)
{
    // The path is checked against the program's own files before anything is read.
    if (const QString refused = refuseInputFile(OwnFiles::of(s), path); !refused.isEmpty()) {
        SheetData d;
        d.error = refused;
        return d;
    }
    return readSheet(path, sheet);
}

ImportColumns guessColumns(ImportTarget t, const SheetData& sheet)
{
    ImportColumns c;
    c.headerRow = findHeaderRow(t, sheet.rows);
    // An empty sheet gives an empty header list instead of indexing into no rows.
    c.columns = matchColumns(t, sheet.rows.empty() ? QStringList() : sheet.rows[size_t(c.headerRow)]);
    return c;
}

ImportPreview previewImport(Session& s, ImportTarget t, const SheetData& sheet, const ImportColumns& columns,
                            const ImportProgress& progress)
{
    ImportPreview p;
    p.target = t;
    const ImportTargetInfo& info = importTarget(t);
    if (!s.project.isOpen()) {
        p.error = kNotOpen;
        return p;
    }
    // Checks run in this order: project open, the target's "new" right, a readable sheet, then
    // every required field mapped.
    if (checkqx(s, info.command.toString(), u"new"_s) == 0) {
        p.error = kNoRightMessage;
        return p;
    }
    if (!sheet.ok()) {
        p.error = sheet.error;
        return p;
    }
    for (size_t f = 0; f < info.fields.size(); ++f) {
        const bool matched = f < columns.columns.size() && columns.columns[f] >= 0;
        // A line named by its material id needs no name column.
        const bool byId = info.fields[f].key == u"name" && info.fieldIndex(u"clid") >= 0 &&
                          size_t(info.fieldIndex(u"clid")) < columns.columns.size() &&
                          columns.columns[size_t(info.fieldIndex(u"clid"))] >= 0;
        // A required name column may stay unmapped when the clid column is mapped, since
        // materialLine can resolve a row by id alone.
        if (info.fields[f].required && !matched && !byId) {
            p.error = u"表格中没有[%1]列,请选择对应的列"_s.arg(info.fields[f].caption);
            return p;
        }
    }
    Checker checker(s, t);
    const qint64 total = qint64(sheet.rows.size());
    for (size_t i = size_t(columns.headerRow) + 1; i < sheet.rows.size(); ++i) {
        const QStringList& row = sheet.rows[i];
        ImportRow r;
        // Rows are numbered from 1, as the user sees them: index 0 is row 1.
        r.sheetRow = int(i) + 1;
        bool blank = true;
        for (size_t f = 0; f < info.fields.size(); ++f) {
            const int c = f < columns.columns.size() ? columns.columns[f] : -1;
            // Unmapped fields and columns past the end of a short row read as empty; every cell is
            // trimmed.
            r.cells << (c >= 0 && c < row.size() ? row.at(c).trimmed() : QString());
            blank = blank && r.cells.back().isEmpty();
        }
        // A row empty in every mapped field is dropped, with no ImportRow and no refusal.
        if (blank)
            continue;
        checker.check(r);
        p.rows.push_back(std::move(r));
        // Progress is reported every 500 sheet indices; a false return cancels the preview and
        // discards the rows checked so far.
        if (progress && i % kProgressStep == 0 && !progress(qint64(i), total)) {
            p.error = u"已取消"_s;
            p.rows.clear();
            return p;
        }
    }
    if (progress)
        progress(total, total);
    if (p.rows.empty())
        p.error = u"表格中没有数据行"_s;
    return p;
}

std::vector<ReceiptLine> receiptLinesOf(const ImportPreview& p)
{
    const ImportTargetInfo& info = importTarget(p.target);
    auto cell = [&](const ImportRow& r, QStringView key) { return r.cells.value(info.fieldIndex(key)); };
    std::vector<ReceiptLine> out;
    for (const ImportRow& r : p.rows) {
        // Refused rows and rows with no resolved material id are left out; catalogueRow never sets
        // one.
        if (!r.ok() || r.clid.isEmpty())
            continue;
        ReceiptLine l;
        l.name = cell(r, u"name");
        l.spec = cell(r, u"spec");
        l.dw = cell(r, u"unit");
        l.sl = plainNumber(r.quantity);
        l.sum1 = plainNumber(r.price);
        l.note = cell(r, u"note");
        l.clid = r.clid;
        out.push_back(std::move(l));
    }
    return out;
}

std::vector<PlanLine> planLinesOf(const ImportPreview& p)
{
    const ImportTargetInfo& info = importTarget(p.target);
    auto cell = [&](const ImportRow& r, QStringView key) { return r.cells.value(info.fieldIndex(key)); };
    std::vector<PlanLine> out;
    for (const ImportRow& r : p.rows) {
        if (!r.ok() || r.clid.isEmpty())
            continue;
        PlanLine l;
        l.mc = cell(r, u"name");
        l.spec = cell(r, u"spec");
        l.dw = cell(r, u"unit");
        l.quantity = plainNumber(r.quantity);
        l.price = plainNumber(r.price);
        // The line amount is recomputed from quantity and price by planLineAmount, not taken from
        // the sheet's sum2.
        l.amount = plainNumber(planLineAmount(l.quantity, l.price));
        l.clid = r.clid;
        out.push_back(std::move(l));
    }
    return out;
}

ImportOutcome runImport(Session& s, const ImportPreview& p, const ImportHeader& h, const ImportProgress& progress)
{
    // A preview that failed, or that has no passing rows, is refused before any right check or
    // write.
    if (!p.error.isEmpty())
        return refused(p.error);
    if (p.valid() == 0)
        return refused(u"没有可导入的行"_s);
    // An invalid header date falls back to today from the session's clock.
    const QDate ondate = h.ondate.isValid() ? h.ondate : s.clock.today();
    if (progress)
        progress(0, p.valid());
    ImportOutcome o;
    switch (p.target) {
    case ImportTarget::Catalogue:
        // importCatalogue checks no right itself, so the "new" right is checked again here.
        if (checkqx(s, importTarget(p.target).command.toString(), u"new"_s) == 0)
            return refused(kNoRightMessage);
        return importCatalogue(s, p, progress);
    case ImportTarget::OpeningStock:
    case ImportTarget::Receipt: {
        Receipt r;
        r.header = {{}, ondate, h.ysdh, h.supp, h.gysid, h.yfje, h.fp, h.zp, {}};
        if (p.target == ImportTarget::OpeningStock)
            r.header = {{}, ondate, {}, {}, {}, {}, {}, {}, kOpeningStock};
        r.lines = receiptLinesOf(p);
        o = fromSave(saveReceipt(s, r));
        break;
    }
    case ImportTarget::PurchasePlan: {
        PurchasePlan plan;
        plan.name = h.name;
        plan.ondate = ondate;
        // A missing arrival date or planner falls back to the plan date or the session's zh.
        plan.dhdate = h.dhdate.isValid() ? h.dhdate : ondate;
        plan.jhr = h.jhr.isEmpty() ? s.zh : h.jhr;
        plan.note = h.note;
        plan.zygys = h.supp;
        plan.gysid = h.gysid;
        plan.lines = planLinesOf(p);
        o = fromSave(savePurchasePlan(s, plan));
        break;
    }
    }
    // On success the final call reports the imported count as both done and total.
    if (progress && o.ok)
        progress(o.imported, o.imported);
    return o;
}

} // namespace clgl
