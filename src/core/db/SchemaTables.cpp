// The tables of the system, as data: one entry per table, its columns in order, its keys and indexes.
#include "db/Schema.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
using T = ColumnType;

// Material and category ids are decimal numbers kept as text; document numbers are prefix, kind, date
// and a four-digit sequence.
constexpr int kIdWidth = 50;
constexpr int kCodeWidth = 30;

ColumnDef i(const char* n)
{
    return {QString::fromLatin1(n), T::Integer, 0, {}};
}
ColumnDef big(const char* n)
{
    return {QString::fromLatin1(n), T::BigInt, 0, {}};
}
ColumnDef r(const char* n)
{
    return {QString::fromLatin1(n), T::Real, 0, {}};
}
ColumnDef t(const char* n, int w = 0)
{
    return {QString::fromLatin1(n), T::Text, w, {}};
}
ColumnDef d(const char* n)
{
    return {QString::fromLatin1(n), T::Date, 0, {}};
}
ColumnDef ident(const char* n)
{
    return {QString::fromLatin1(n), T::Identity, 0, {}};
}
IndexDef ix(std::initializer_list<const char*> cols, bool unique = false)
{
    IndexDef x;
    for (auto c : cols)
        x.columns << QString::fromLatin1(c);
    x.unique = unique;
    return x;
}
QStringList key(std::initializer_list<const char*> cols)
{
    QStringList k;
    for (auto c : cols)
        k << QString::fromLatin1(c);
    return k;
}
std::vector<ColumnDef> cat(std::vector<ColumnDef> head, std::initializer_list<ColumnDef> tail)
{
    head.insert(head.end(), tail);
    return head;
}
std::vector<IndexDef> cat(std::vector<IndexDef> head, std::initializer_list<IndexDef> tail)
{
    head.insert(head.end(), tail);
    return head;
}

// Columns every stock document line carries; lineNo names the line-number column of the kind.
std::vector<ColumnDef> stockLine(const char* lineNo)
{
    return cat({ident("id"), t("code", kCodeWidth), i(lineNo), i("xh"), d("ondate")},
               {t("name"), t("spec"), t("dw"), r("sl"), t("clid", kIdWidth), t("note"), t("writer"), i("ssgc"),
                i("ssck"), i("zf"), d("djdate")});
}
// Stock document lines and plan lines alike are found by number, by project and warehouse, and by material.
std::vector<IndexDef> lineIndexes()
{
    return {ix({"code"}), ix({"ssgc", "ssck", "code"}), ix({"clid", "ssgc", "ssck"})};
}
// Columns both kinds of arrival record carry, before the columns of their own.
std::vector<ColumnDef> arrivalLine()
{
    return cat({i("id"), t("code", kCodeWidth), d("ondate"), t("supp"), i("gysid"), d("date1"), d("date2"),
                t("note", 100), t("writer")},
               {t("clmc"), t("spec"), t("dw"), r("sl"), r("dj"), r("je"), d("dhdate"), t("clid", kIdWidth), i("ssgc"),
                i("ssck"), i("xh"), d("djdate")});
}

std::vector<ColumnDef> join(std::vector<ColumnDef> head, const std::vector<ColumnDef>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}
// A payee's own data, the same in a project's list and in the directory.
std::vector<ColumnDef> payeeData()
{
    return cat(
        {t("payeename"), t("address"), t("bankmc"), t("bankbh"), t("bankdz"), t("dep"), t("tel")},
        {t("fax"), t("note"), t("sex"), t("age"), t("zw"), t("bm"), i("bmid"), t("jjr"), t("jjtel"), t("jjadd")});
}

std::vector<TableDef> build()
{
    std::vector<TableDef> v;

    // ---- system tables ----
    // operators, one row per login account
    v.push_back({u"stqx"_s,
                 {i("zhid"), t("zh", 40), t("zhmm", 200), i("qslb"), t("zhlb", 40), t("note", 48), i("sx"), i("login"),
                  t("cn", 100), i("fwid"), t("token", 200)},
                 key({"zhid"}),
                 {ix({"zh"}, true)}});
    // account types and their project scope
    v.push_back({u"stlx"_s, {i("lb"), t("mc", 20), i("fw")}, key({"lb"}), {ix({"mc"}, true)}});
    // menu and tool-bar commands (delivered)
    v.push_back(
        {u"stcd"_s,
         {i("id"), i("id1"), t("mc", 50), t("cd", 50), t("note", 200), i("zt"), t("fl", 50), i("stlb"), i("sortid")},
         key({"id"}),
         {ix({"cd"})}});
    // rights of one account type on one command
    v.push_back({u"stkz"_s,
                 {i("id"), i("qslb"), i("cdid"), t("cd", 50), t("mc", 50), t("fl", 50), i("stlb"), i("xs"), i("mr"),
                  i("new"), i("edit"), i("zf"), i("del")},
                 key({"id"}),
                 {ix({"qslb", "cd"})}});
    // report catalogue; a template lives in bb when bbdate is set, else in the file bbpath
    v.push_back(
        {u"stbb"_s,
         {i("bbid"), t("bbmc", 100), i("bbtype"), i("bbsort"), i("bblb"), d("bbdate"), t("bb"), t("bbpath", 260)},
         key({"bbid"}),
         {ix({"bbmc"})}});
    // the trail of changes: one record per event, chained by hash; never updated or deleted
    v.push_back({u"auditlog"_s,
                 {big("seq"), t("at", 19), t("zh", 50), i("xmid"), i("ckid"), t("kind", 20), t("code", 100),
                  t("detail"), t("prev", 64), t("hash", 64)},
                 key({"seq"}),
                 {ix({"code", "xmid", "ckid"}), ix({"at"}), ix({"zh"})}});
    // the trail's head: how many records and the last hash (one row; writers of the trail wait on it)
    v.push_back({u"audithead"_s, {i("id"), big("n"), t("hash", 64)}, key({"id"}), {}});
    // the key of the check values printed in slip codes (one row, made with the database)
    v.push_back({u"slipkey"_s, {i("id"), t("k", 64)}, key({"id"}), {}});
    // data tables cleared with a project or a warehouse (delivered)
    v.push_back({u"scb"_s, {t("mc", 50)}, key({"mc"}), {}});

    // ---- projects and warehouses ----
    // warehouses
    v.push_back({u"ck"_s, {ident("id"), t("name"), t("note")}, {}, {ix({"name"}, true)}});
    // projects
    v.push_back({u"xmb"_s,
                 {i("xmid"), t("xmmc", 50), i("noid"), i("id1"), i("sortid"), i("fwid")},
                 key({"xmid"}),
                 {ix({"xmmc"}, true)}});
    // the warehouse of each project
    v.push_back({u"xmsy"_s, {i("xmid"), i("ckid")}, {}, {ix({"xmid"}), ix({"ckid"})}});
    // project details: one header row and one row per detail field
    v.push_back({u"xmgcxx"_s,
                 {i("id"), i("xmid"), i("id1"), t("mc"), t("bl", 20), t("nr"), i("sortid"), i("lb")},
                 key({"id"}),
                 {ix({"xmid", "bl"}), ix({"bl"})}});
    // operators granted a project, with their three project rights
    v.push_back({u"xmqx"_s,
                 {i("id"), i("xmid"), i("zhid"), t("zh", 40), i("xjgc"), i("xgdj"), i("cwgn"), i("sortid"), i("fwid")},
                 key({"id"}),
                 {ix({"xmid", "zhid"}), ix({"zhid"})}});

    // ---- catalogue ----
    // catalogue templates
    v.push_back({u"mbfile"_s, {i("mbid"), t("mbmc"), t("path")}, key({"mbid"}), {ix({"mbmc"}, true)}});
    // category tree of each template
    v.push_back({u"material"_s,
                 {t("id", kIdWidth), t("pid", kIdWidth), t("name"), i("mbid")},
                 {},
                 {ix({"mbid", "pid"}), ix({"mbid", "id"})}});
    // materials of each template; pl is the insertion sequence
    v.push_back({u"materialx"_s,
                 {t("id", kIdWidth), t("pid", kIdWidth), t("name"), t("spec"), t("unit"), t("hsdw"), r("hsxs"),
                  i("flbh"), t("note"), r("price"), r("dedj"), r("nbdj"), i("mbid"), ident("pl")},
                 {},
                 {ix({"mbid", "pid"}), ix({"mbid", "id"}), ix({"mbid", "name"}), ix({"mbid", "flbh"}), ix({"id"})}});
    // material classes of each template
    v.push_back({u"stfl"_s, {i("id"), t("mc", 20), i("mbid")}, key({"id"}), {ix({"mbid"})}});
    // mix-ratio headers: one composite material per project and warehouse
    v.push_back(
        {u"clpb"_s,
         {t("id", kIdWidth), t("clid", kIdWidth), t("clmc"), t("spec"), t("dw"), i("ssgc"), i("ssck"), t("czy")},
         key({"id"}),
         {ix({"clid", "ssgc", "ssck"})}});
    // mix-ratio lines: the components of a composite material
    v.push_back(
        {u"pbmx"_s,
         {t("pbid", kIdWidth), t("clid", kIdWidth), t("clmc"), t("spec"), r("sl"), t("dw"), i("ssgc"), i("ssck")},
         {},
         {ix({"pbid"}), ix({"clid"})}});

    // ---- stock and stock documents ----
    // stock: one row per material, project and warehouse
    v.push_back(
        {u"kc"_s,
         {t("clid", kIdWidth), t("clmc"), t("gg"), t("dw"), r("dj"), r("kcsl"), r("kcje"), r("jcsl"), r("ccsl"),
          r("fcsl"), r("dbrc"), r("dbck"), r("thsl"), r("pysl"), r("pksl"), i("ssgc"), i("ssck"), t("pid", kIdWidth),
          // the sums its average price divides: quantity and amount of the live receipts and of the
          // confirmed transfers-in at their carried price, kept by every save, change and void
          r("jjsl"), r("jjje")},
         {},
         {ix({"clid", "ssgc", "ssck"}, true), ix({"ssgc", "ssck"})}});
    // receipt lines
    v.push_back({u"materin"_s,
                 cat(stockLine("clh"), {r("sum1"), r("sum2"), t("supp"), i("gysid"), t("fp"), t("zp"), t("ysdh"),
                                        r("zje"), r("yfje"), r("qkje"), t("hsdw"), r("hsxs"), r("hssl"),
                                        // the kind of receipt: empty for a delivery, "期初入库" for opening stock
                                        t("rklx", 20)}),
                 {},
                 cat(lineIndexes(), {ix({"ssgc", "ssck", "gysid"}), ix({"ssgc", "ssck", "djdate", "xh"}),
                                     // the valuation's average prices, read from the index alone
                                     ix({"ssgc", "ssck", "clid", "zf", "sl", "sum2"})})});
    // issue lines
    v.push_back({u"materout"_s,
                 cat(stockLine("llh"), {t("hsdw"), r("hsxs"), r("hssl"), r("cldj"), t("llr"), i("ygid"), t("llbm"),
                                        i("bmid"), t("dlh"), t("sgbw")}),
                 {},
                 cat(lineIndexes(), {ix({"ssgc", "bmid"}), ix({"ssgc", "ssck", "djdate", "xh"})})});
    // return-to-store lines
    v.push_back({u"materre"_s,
                 cat(stockLine("flh"), {r("lqsl"), t("flr"), t("flbm"), i("ygid"), i("bmid")}),
                 {},
                 cat(lineIndexes(), {ix({"ssgc", "bmid"})})});
    // transfer lines; ssgc and ssck are the sending side; dbdj the sending side's average price when the
    // transfer was confirmed, the price the receiving side values it at
    v.push_back({u"materall"_s,
                 cat(stockLine("dbh"), {i("drck"), t("drckmc"), i("drgc"), t("drgcmc"), i("zt"), d("qrsj"), r("dbdj")}),
                 {},
                 cat(lineIndexes(), {ix({"drgc", "drck", "zt"})})});
    // return-to-supplier lines
    v.push_back({u"materth"_s,
                 cat(stockLine("thh"), {r("thdj"), r("thje"), t("supp"), i("gysid"), t("thyy")}),
                 {},
                 lineIndexes()});
    // values offered in the issue window's building and construction-part lists
    v.push_back({u"xl"_s, {t("mc"), i("lb"), i("xmid")}, {}, {ix({"xmid", "lb"})}});

    // ---- plans and site records ----
    // budget plan lines
    v.push_back({u"materys"_s,
                 cat({t("code", kCodeWidth), t("name"), d("ondate"), t("bzr"), t("note"), t("czy"), i("ysh")},
                     {t("mc"), t("spec"), t("dw"), r("jhl"), r("jhdj"), r("jhje"), t("clid", kIdWidth), r("jhcg"),
                      r("dhsl"), r("sysl"), i("ssgc"), i("ssck"), i("xh"), d("djdate")}),
                 {},
                 lineIndexes()});
    // purchase plan lines
    v.push_back({u"matercg"_s,
                 cat({t("code", kCodeWidth), t("name"), d("ondate"), d("dhdate"), i("tx"), t("jhr"), t("note"),
                      t("czy"), i("cgh")},
                     {t("mc"), t("spec"), t("dw"), r("jhsl"), r("jhdj"), r("jhje"), t("zygys"), i("gysid"),
                      t("clid", kIdWidth), r("dhsl"), i("ssgc"), i("ssck"), i("xh"), d("djdate")}),
                 {},
                 lineIndexes()});
    // stock-level plan: warning levels per material, project and warehouse
    v.push_back(
        {u"cljh"_s,
         {t("clid", kIdWidth), t("clmc"), t("spec"), t("unit"), r("zdyj"), r("zxyj"), r("jhyj"), i("ssgc"), i("ssck")},
         {},
         {ix({"clid", "ssgc", "ssck"}), ix({"ssgc", "ssck"})}});
    // arrival records of materials other than steel
    v.push_back(
        {u"dljl"_s,
         cat(arrivalLine(), {t("flmc"), i("flid"), i("dlh"), t("wgjy"), t("xmysr"), t("fbysr"), t("sygc"), t("sgdw")}),
         key({"id"}), lineIndexes()});
    // arrival records of steel
    v.push_back({u"dljlgc"_s,
                 cat(arrivalLine(), {i("gch"), t("cd"), t("wgjy"), t("czdh"), t("ph"), t("zbh"), t("fsbh"), t("shr"),
                                     t("fsr"), t("sydw")}),
                 key({"id"}), lineIndexes()});
    // inspection lines
    v.push_back({u"materdy"_s,
                 cat({i("id"), t("code", kCodeWidth), d("ondate"), t("dyr", 50), t("supp"), i("gysid"), t("flmc"),
                      i("flid"), d("date1"), d("date2"), t("note"), t("writer")},
                     {i("dyh"), t("clmc"), t("spec"), t("dw"), r("sl"), r("dj"), r("je"), d("jcdate"),
                      t("clid", kIdWidth), r("rzje"), i("ssgc"), i("ssck"), i("xh"), d("djdate")}),
                 key({"id"}), cat(lineIndexes(), {ix({"code", "dyh"})})});
    // issue-list lines, each drawing on one inspection line
    v.push_back(
        {u"materfl"_s,
         cat({i("id"), t("code", kCodeWidth), d("ondate"), t("llr"), t("llbm"), i("ygid"), i("bmid"), t("note", 100),
              t("czy")},
             {i("flh"), t("clmc"), t("spec"), t("dw"), d("jcdate"), t("supp"), i("gysid"), r("sl"), r("dj"), r("je"),
              t("dydh", kCodeWidth), i("dyid"), t("clid", kIdWidth), i("ssgc"), i("ssck"), i("xh"), d("djdate")}),
         key({"id"}), cat(lineIndexes(), {ix({"dydh", "dyid"})})});
    // movement detail of inspected materials, refilled by each query
    v.push_back({u"dtmx"_s,
                 {t("code", kCodeWidth), t("clmc"), t("spec"), t("dw"), r("dj"), d("ondate"), r("dhsl"), r("dhje"),
                  r("rzje"), r("zcsl"), r("zcje"), r("jw"), d("date1"), d("date2")},
                 {},
                 {},
                 true});

    // ---- stock analysis ----
    // stocktaking records, one per stored count or remark
    v.push_back({u"pd"_s,
                 {d("ondate"), t("clid", kIdWidth), t("clmc"), t("spec"), t("dw"), r("pqkc"), r("phkc"), t("lx"),
                  r("pysl"), r("pksl"), t("note"), t("writer"), i("ssgc"), i("ssck")},
                 {},
                 {ix({"ssgc", "ssck", "clid"}), ix({"ssgc", "ssck", "ondate"})}});
    // usage summary per material for a period, refilled by each query
    v.push_back({u"clmx"_s,
                 {t("clid", kIdWidth), t("clmc"), t("spec"), t("dw"), r("rksl"), r("rkje"), r("pjdj"), r("cksl"),
                  r("fksl"), r("drsl"), r("dcsl"), r("pysl"), r("pksl"), r("thsl"), r("dykc")},
                 {},
                 {ix({"clid"})},
                 true});
    // movements of one material, refilled each time its ledger opens
    v.push_back({u"clls"_s,
                 {t("code", kCodeWidth), d("ondate"), t("name"), t("spec"), t("dw"), r("sl"), t("writer"),
                  t("clid", kIdWidth), t("lb"), t("supp"), t("llr"), t("llbm"), t("flr"), t("flbm"), t("drckmc"),
                  t("drgcmc"), i("ssgc"), t("thyy"), i("gysid")},
                 {},
                 {},
                 true});
    // receipt lines of the supply-details query, refilled by each query
    v.push_back({u"dz"_s,
                 {t("gys"), t("clmc"), t("gg"), t("dw"), r("sl"), r("dj"), r("je"), r("yfje"), r("qkje"), t("note"),
                  d("ondate"), t("czy"), t("code", kCodeWidth)},
                 {},
                 {},
                 true});
    // payments of supplier debts
    v.push_back({u"zfmx"_s,
                 {i("id"), d("ondate"), t("czdh", kCodeWidth), t("gys"), r("zje"), r("yfje"), r("qkje"), r("bczf"),
                  r("sqje"), i("gysid"), t("ysdh"), i("ssgc"), i("ssck"), t("czy")},
                 key({"id"}),
                 {ix({"ssgc", "ssck", "czdh"})}});

    // ---- parties ----
    // suppliers and staff of a project
    v.push_back({u"pay"_s,
                 join({ident("id"), i("xmid"), i("type"), t("payeeno", 20)}, payeeData()),
                 {},
                 {ix({"xmid", "type", "payeeno"}), ix({"payeeno"})}});
    // every payee number ever created, with the payee's data
    v.push_back({u"paylist"_s,
                 join({t("payeeno", 20), i("type")}, payeeData()),
                 key({"payeeno"}),
                 {ix({"type", "payeename"})}});
    // departments of a project
    v.push_back({u"stbm"_s,
                 {i("id"), i("xmid"), i("ckid"), t("mc", 20), i("fwid"), i("sortid"), i("ico")},
                 key({"id"}),
                 {ix({"xmid"})}});

    // ---- rental ----
    // rental lines, hired in (lb 1) or hired out (lb 0)
    v.push_back({u"materio"_s,
                 cat({ident("id"), t("code", kCodeWidth), i("xh"), i("zlh"), i("lb"), t("clid", kIdWidth), t("name"),
                      t("spec"), t("dw"), r("zlsl"), r("sysl"), r("yhsl")},
                     {t("zldw"), t("zlr"), d("zlrq"), d("ghrq"), t("jsfc"), r("zts"), r("cldj"), r("zlje"), t("note"),
                      i("zt"), i("zf"), t("writer"), i("ssgc"), i("ssck"), d("djdate")}),
                 {},
                 {ix({"code"}), ix({"ssgc", "ssck", "code", "zlh"}), ix({"clid", "ssgc", "ssck"})}});
    // rental return lines, each against one rental line
    v.push_back({u"materle"_s,
                 cat({ident("id"), t("code", kCodeWidth), i("xh"), i("ghh"), t("zldh", kCodeWidth), i("zlh"), i("lb"),
                      t("clid", kIdWidth), t("name"), t("spec"), t("dw")},
                     {r("ghsl"), r("shsl"), r("sysl"), d("ondate"), r("zjts"), r("ghje"), t("ghdw"), t("ghr"),
                      t("note"), i("zf"), t("writer"), i("ssgc"), i("ssck"), d("djdate")}),
                 {},
                 {ix({"code"}), ix({"ssgc", "ssck", "code"}), ix({"ssgc", "ssck", "zldh", "zlh"})}});

    // Document lines are found by the date of their document within a project and warehouse. The index
    // comes after a table's others, so the names of those stay as earlier versions created them.
    const QStringList byDate{u"ssgc"_s, u"ssck"_s, u"ondate"_s};
    for (TableDef& t : v) {
        if (t.workTable || !t.hasColumn(u"code"_s) || !t.hasColumn(u"ondate"_s) || !t.hasColumn(u"ssgc"_s) ||
            !t.hasColumn(u"ssck"_s))
            continue;
        if (std::none_of(t.indexes.begin(), t.indexes.end(), [&](const IndexDef& x) { return x.columns == byDate; }))
            t.indexes.push_back({byDate, false});
    }
    return v;
}
} // namespace

const std::vector<TableDef>& schemaTables()
{
    static const std::vector<TableDef> tables = build();
    return tables;
}

} // namespace clgl
