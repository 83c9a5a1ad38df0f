/*
 * Describes each import target as fixed data (its fields with captions and header aliases, and the
 * window command whose right it needs) and matches a sheet's header text against that data.
 * Headers are compared only in normalised form. matchColumns gives each field at most one column
 * and each column at most one field. findHeaderRow runs that matching over the first rows to pick
 * the header, and writeImportTemplate writes exactly the captions that the first matching pass
 * looks for.
 */
#include "importing/ImportTargets.h"

#include "util/XlsxExport.h"

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// The columns of a material line, as delivery notes, stock lists and plans head them.
constexpr ImportField kName{u"name", u"材料名称", u"名称|材料|品名|物资名称|材料名", true};
constexpr ImportField kSpec{u"spec", u"规格", u"规格型号|型号规格|材料规格|型号", false};
constexpr ImportField kUnit{u"unit", u"单位", u"记账单位|计量单位", false};
constexpr ImportField kClid{u"clid", u"材料ID", u"材料编号|材料编码", false};
constexpr ImportField kNote{u"note", u"备注", u"摘要|说明", false};

// Array order is the order of the template's columns and of the indexes that matchColumns returns;
// fieldIndex returns the first field with a key.
constexpr ImportField kCatalogue[] = {
    {u"category", u"材料类别", u"类别|类别名称|材料类别名称", false},
    kName,
    kSpec,
    kUnit,
    {u"hsdw", u"换算单位", u"", false},
    {u"hsxs", u"换算系数", u"", false},
    {u"price", u"单价", u"市场单价|价格", false},
    kNote,
};
// The three line targets share the keys sl, sum1 and sum2 for quantity, unit price and amount, so
// code reading a line by key works for each of them; only the aliases differ.
constexpr ImportField kOpening[] = {
    kName,
    kSpec,
    kUnit,
    {u"sl", u"数量", u"库存数量|期初数量|期初库存|结存数量", true},
    {u"sum1", u"单价", u"期初单价|价格", false},
    {u"sum2", u"金额", u"期初金额|库存金额|小计|合计", false},
    kNote,
    kClid,
};
constexpr ImportField kPurchase[] = {
    kName,
    kSpec,
    kUnit,
    {u"sl", u"数量", u"计划采购量|采购数量|采购量", true},
    {u"sum1", u"单价", u"计划单价|价格", false},
    {u"sum2", u"金额", u"计划金额|小计|合计", false},
    kClid,
};
constexpr ImportField kReceipt[] = {
    kName,
    kSpec,
    kUnit,
    {u"sl", u"数量", u"实收数量|送货数量|发货数量|到货数量", true},
    {u"sum1", u"单价", u"价格|含税单价", false},
    {u"sum2", u"金额", u"小计|合计|含税金额", false},
    kNote,
    kClid,
};

// importTarget indexes this by int(ImportTarget), so entries stay in the enum's order; opening
// stock and receipt name the same command.
const ImportTargetInfo kTargets[] = {
    {ImportTarget::Catalogue, u"catalogue", u"材料库", u"mifcl", kCatalogue},
    {ImportTarget::OpeningStock, u"opening", u"期初库存", u"mifrkd", kOpening},
    {ImportTarget::PurchasePlan, u"purchase", u"采购计划", u"mifcgjh", kPurchase},
    {ImportTarget::Receipt, u"receipt", u"入库单", u"mifrkd", kReceipt},
};

} // namespace

int ImportTargetInfo::fieldIndex(QStringView k) const
{
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].key == k)
            return int(i);
    }
    return -1;
}

const ImportTargetInfo& importTarget(ImportTarget t)
{
    return kTargets[int(t)];
}

std::optional<ImportTarget> importTargetByKey(const QString& key)
{
    for (const ImportTargetInfo& t : kTargets) {
        if (t.key == key)
            return t.target;
    }
    return std::nullopt;
}

QStringList importTargetKeys()
{
    QStringList out;
    for (const ImportTargetInfo& t : kTargets)
        out << t.key.toString();
    return out;
}

QString normalisedHeader(const QString& header)
{
    QString out;
    int depth = 0;
    // Brackets of either width count as depth, so anything inside them is dropped; an unmatched
    // closing bracket never makes the depth negative. Outside brackets, spaces, colons and
    // asterisks go too: "*材料名称：" gives "材料名称".
    for (const QChar c : header) {
        if (c == u'(' || c == u'（' || c == u'[' || c == u'【')
            ++depth;
        else if (c == u')' || c == u'）' || c == u']' || c == u'】')
            depth = std::max(0, depth - 1);
        else if (depth == 0 && !c.isSpace() && c != u':' && c != u'：' && c != u'*')
            out += c.toLower();
    }
    return out;
}

std::vector<int> matchColumns(ImportTarget t, const QStringList& headers)
{
    const ImportTargetInfo& info = importTarget(t);
    // Every field starts unmatched; used marks sheet columns already given to a field.
    std::vector<int> out(info.fields.size(), -1);
    QStringList normal;
    for (const QString& h : headers)
        normal << normalisedHeader(h);
    std::vector<bool> used(size_t(headers.size()), false);
    // The template's own header first, then the other names, so "单价" beats "价格" wherever both stand.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t f = 0; f < info.fields.size(); ++f) {
            if (out[f] >= 0)
                continue;
            const QStringList names = pass == 0 ? QStringList{info.fields[f].caption.toString()}
                                                : info.fields[f].aliases.toString().split(u'|', Qt::SkipEmptyParts);
            for (const QString& n : names) {
                // indexOf finds the first column with that header; if it is already used the name
                // is passed over rather than searched further right, so of two "数量" columns only
                // the leftmost can match.
                const qsizetype c = normal.indexOf(normalisedHeader(n));
                if (c >= 0 && !used[size_t(c)]) {
                    out[f] = int(c);
                    used[size_t(c)] = true;
                    break;
                }
            }
        }
    }
    return out;
}

int findHeaderRow(ImportTarget t, const std::vector<QStringList>& rows)
{
    int best = 0, bestCount = 0;
    // Only the first 20 rows are tried. Strict > keeps the earlier row on a tie and leaves 0 when
    // nothing matches.
    for (int r = 0; r < std::min<int>(20, int(rows.size())); ++r) {
        int n = 0;
        for (const int c : matchColumns(t, rows[size_t(r)]))
            n += c >= 0 ? 1 : 0;
        if (n > bestCount) {
            best = r;
            bestCount = n;
        }
    }
    return best;
}

bool writeImportTemplate(ImportTarget t, const QString& path, QString* error, const OwnFiles& own)
{
    TableData data;
    QStringList headers;
    for (const ImportField& f : importTarget(t).fields)
        headers << f.caption.toString();
    // One row of captions in field order, so reading the file back matches every field in the
    // first pass on row 0.
    data.headerRows.push_back(headers);
    return writeXlsx(path, data, error, own);
}

} // namespace clgl
