// The administrator query: stock and documents of every warehouse and project.
#include "analysis/AdminQuery.h"

#include "analysis/AnalysisAccess.h"
#include "analysis/StockQuery.h"
#include "db/Database.h"
#include "session/Rights.h"
#include "session/Session.h"

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

// list() joins the parts as "sql AND where ORDER BY order", so sql must end inside a WHERE clause.
// captions gives one heading per selected column, in order, and numeric names the columns that
// hold numbers.
struct ListDef {
    QString sql;            // columns and source; :w the warehouse, and :p the project for a project node
    QString warehouseWhere; // condition of a warehouse node
    QString projectWhere;   // condition of a project node
    QString order;
    QStringList captions;
    QStringList numeric;
};

// zt 1 serves TransfersOut, 0 the unconfirmed list and 2 the rejected list. Rows with zf 1 are
// left out, and a NULL zf counts as 0. Rows are matched on ssck/ssgc. Example: transferOut(2,
// true) selects 11 columns, the last, qrsj, captioned 拒绝日期.
ListDef transferOut(int zt, bool confirmTime)
{
    ListDef d;
    d.sql = u"SELECT ondate, code, dbh, drckmc, drgcmc, name, spec, sl, dw, note%1 FROM materall WHERE zt = %2 AND "
            "COALESCE(zf, 0) <> 1"_s.arg(confirmTime ? u", qrsj"_s : QString())
                .arg(zt);
    d.warehouseWhere = u"ssck = :w"_s;
    d.projectWhere = u"ssgc = :p AND ssck = :w"_s;
    d.order = u"code, dbh"_s;
    d.captions = {u"调拨时间"_s, u"调拨单号"_s, u"序号"_s, u"调入仓库"_s, u"调入工程"_s,
                  u"材料名称"_s, u"规格"_s,     u"数量"_s, u"单位"_s,     u"备注"_s};
    if (confirmTime)
        d.captions << (zt == 2 ? u"拒绝日期"_s : u"确认时间"_s);
    d.numeric = {u"sl"_s};
    return d;
}

// Rows are matched on the receiving side, drck/drgc. The LEFT JOINs add the sending warehouse and
// project names, keeping rows without a match with empty names. qrsj is always selected.
ListDef transferIn(int zt)
{
    ListDef d;
    d.sql = u"SELECT a.ondate, a.code, a.dbh, c.name AS ckmc, x.xmmc, a.name, a.spec, a.sl, a.dw, a.note, a.qrsj "
            "FROM materall a LEFT JOIN ck c ON c.id = a.ssck LEFT JOIN xmb x ON x.xmid = a.ssgc WHERE a.zt = %1 AND "
            "COALESCE(a.zf, 0) <> 1"_s.arg(zt);
    d.warehouseWhere = u"a.drck = :w"_s;
    d.projectWhere = u"a.drgc = :p AND a.drck = :w"_s;
    d.order = u"a.code, a.dbh"_s;
    d.captions = {u"调拨时间"_s, u"调拨单号"_s, u"序号"_s, u"拨出仓库"_s, u"拨出工程"_s, u"材料名称"_s,
                  u"规格"_s,     u"数量"_s,     u"单位"_s, u"备注"_s,     u"确认时间"_s};
    d.numeric = {u"sl"_s};
    return d;
}

// Stock and the transfer lists return their own conditions. Every list that breaks out of the
// switch gets the ssck/ssgc conditions at the end.
ListDef definition(AdminList l, bool warehouseNode)
{
    ListDef d;
    switch (l) {
    case AdminList::Stock:
        // "WHERE 1 = 1" gives the AND appended by list() something to join. A warehouse node adds
        // the project name column and orders by project first.
        d.sql =
            u"SELECT k.clmc, k.dj, k.dw, k.gg, k.jcsl, k.ccsl, k.fcsl, k.dbrc, k.dbck, k.thsl, k.kcsl, k.kcje%1 "
            "FROM kc k LEFT JOIN xmb x ON x.xmid = k.ssgc WHERE 1 = 1"_s.arg(warehouseNode ? u", x.xmmc"_s : QString());
        d.warehouseWhere = u"k.ssck = :w"_s;
        d.projectWhere = u"k.ssgc = :p AND k.ssck = :w"_s;
        d.order = warehouseNode ? u"x.xmmc, k.clmc, k.clid"_s : u"k.clmc, k.clid"_s;
        d.captions = {u"材料名称"_s, u"最新进价"_s, u"单位"_s,     u"规格"_s,     u"累计进仓"_s, u"累计出库"_s,
                      u"累计返库"_s, u"调拨入库"_s, u"调拨出库"_s, u"累计退货"_s, u"现有库存"_s, u"库存金额"_s};
        if (warehouseNode)
            d.captions << u"所属工程"_s;
        d.numeric = {u"dj"_s, u"jcsl"_s, u"ccsl"_s, u"fcsl"_s, u"dbrc"_s, u"dbck"_s, u"thsl"_s, u"kcsl"_s, u"kcje"_s};
        return d;
    case AdminList::Receipts:
        d.sql = u"SELECT code, name, sl, dw, spec, supp, sum1, sum2, ondate, writer, note FROM materin WHERE "
                "COALESCE(zf, 0) <> 1"_s;
        d.captions = {u"入仓单号"_s, u"材料名称"_s, u"入仓数量"_s, u"材料单位"_s, u"材料规格"_s, u"供应商"_s,
                      u"当时单价"_s, u"入仓金额"_s, u"入仓日期"_s, u"操作员"_s,   u"备注"_s};
        d.numeric = {u"sl"_s, u"sum1"_s, u"sum2"_s};
        d.order = u"code, clh"_s;
        break;
    case AdminList::Issues:
        d.sql = u"SELECT code, name, dw, spec, sl, llbm, llr, writer, ondate, note FROM materout WHERE "
                "COALESCE(zf, 0) <> 1"_s;
        d.captions = {u"领料单号"_s, u"材料名称"_s, u"材料单位"_s, u"材料规格"_s, u"领料数量"_s,
                      u"领料部门"_s, u"领料人"_s,   u"操作员"_s,   u"领料日期"_s, u"备注"_s};
        d.numeric = {u"sl"_s};
        d.order = u"code, llh"_s;
        break;
    case AdminList::Returns:
        d.sql = u"SELECT code, name, dw, spec, sl, flbm, flr, writer, ondate, note FROM materre WHERE "
                "COALESCE(zf, 0) <> 1"_s;
        d.captions = {u"返库单号"_s, u"材料名称"_s, u"材料单位"_s, u"材料规格"_s, u"返库数量"_s,
                      u"返库部门"_s, u"返库人"_s,   u"操作员"_s,   u"返库时间"_s, u"备注"_s};
        d.numeric = {u"sl"_s};
        d.order = u"code, flh"_s;
        break;
    case AdminList::SupplierReturns:
        d.sql = u"SELECT ondate, code, thh, name, spec, sl, dw, thdj, thje, supp, thyy, note FROM materth WHERE "
                "COALESCE(zf, 0) <> 1"_s;
        d.captions = {u"退货时间"_s, u"退货单号"_s, u"序号"_s, u"材料名称"_s, u"规格"_s,     u"退货数量"_s,
                      u"单位"_s,     u"退货单价"_s, u"金额"_s, u"供应商"_s,   u"退货原因"_s, u"备注"_s};
        d.numeric = {u"sl"_s, u"thdj"_s, u"thje"_s};
        d.order = u"ondate, code, thh"_s;
        break;
    case AdminList::TransfersOut:
        return transferOut(1, true);
    case AdminList::TransfersIn:
        return transferIn(1);
    case AdminList::InUnconfirmed:
        return transferIn(0);
    case AdminList::OutUnconfirmed:
        return transferOut(0, false);
    case AdminList::InRejected:
        return transferIn(2);
    case AdminList::OutRejected:
        return transferOut(2, true);
    }
    d.warehouseWhere = u"ssck = :w"_s;
    d.projectWhere = u"ssgc = :p AND ssck = :w"_s;
    return d;
}

} // namespace

QString adminListTitle(AdminList l, bool warehouseNode)
{
    switch (l) {
    case AdminList::Stock:
        // Each title starts with a space, because list() appends it to the node's text.
        return warehouseNode ? u" 总材料库存查询结果"_s : u" 材料库存查询结果"_s;
    case AdminList::Receipts:
        return u" 所有入仓单查询结果 "_s;
    case AdminList::Issues:
        return u" 所有出库单查询结果 "_s;
    case AdminList::Returns:
        return u" 所有返库单查询结果 "_s;
    case AdminList::SupplierReturns:
        return u" 所有退货单查询结果 "_s;
    case AdminList::TransfersOut:
        return u" 所有调拨出库单查询结果 "_s;
    case AdminList::TransfersIn:
        return u" 所有调拨入库单查询结果 "_s;
    case AdminList::InUnconfirmed:
        return u" 未确认的调拨入库单查询结果 "_s;
    case AdminList::OutUnconfirmed:
        return u" 未确认的调拨出库单查询结果 "_s;
    case AdminList::InRejected:
        return u" 被拒绝的调拨入库单查询结果 "_s;
    case AdminList::OutRejected:
        return u" 被拒绝的调拨出库单查询结果 "_s;
    }
    return {};
}

AdminQuery::AdminQuery(Session& s)
    : m_s(s)
{
}

std::vector<WarehouseProjects> AdminQuery::tree()
{
    // Without the "xs" right of kAdminQuery the tree is empty.
    if (checkqx(m_s, keys::kAdminQuery, u"xs"_s) == 0)
        return {};
    return projectTree(m_s);
}

std::optional<AdminResult> AdminQuery::list(const AdminNode& node, AdminList which)
{
    if (node.kind == AdminNode::Kind::Root)
        return std::nullopt;
    if (checkqx(m_s, keys::kAdminQuery, u"xs"_s) == 0)
        return std::nullopt;
    // A project node lists only a project the operator may open.
    if (node.kind == AdminNode::Kind::Project && !projectInScope(m_s, node.xmid)) {
        m_s.prompt.warn(kNoRightMessage);
        return std::nullopt;
    }
    // valueAllStock runs only before the first list this object serves; later lists read the stock
    // as valued then.
    if (!m_valued) {
        valueAllStock(m_s);
        m_valued = true;
    }
    const bool warehouseNode = node.kind == AdminNode::Kind::Warehouse;
    const ListDef d = definition(which, warehouseNode);
    // :w is always bound; :p is added only for a project node, whose condition uses it.
    QVariantMap b{{u"w"_s, node.ckid}};
    QString where = d.warehouseWhere;
    if (!warehouseNode) {
        where = d.projectWhere;
        b.insert(u"p"_s, node.xmid);
    }
    AdminResult r;
    r.heading = node.text + adminListTitle(which, warehouseNode);
    r.captions = d.captions;
    r.numeric = d.numeric;
    // Example: Receipts for a project node runs "SELECT … FROM materin WHERE COALESCE(zf, 0) <> 1
    // AND ssgc = :p AND ssck = :w ORDER BY code, clh".
    r.table = readTable(m_s.db, u"%1 AND %2 ORDER BY %3"_s.arg(d.sql, where, d.order), b);
    return r;
}

} // namespace clgl
