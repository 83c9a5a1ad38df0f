/*
 * Describes every document kind as constant tables: the five stock kinds in kTypes, each with its
 * query and edit columns and offered query ways, and the other eight in kOtherKinds. Save column
 * lists are joined at compile time from a shared head and each kind's own columns, in the order a
 * save passes values. Lookups go by position, with a DocumentKind below five indexing kTypes and a
 * later one indexing kOtherKinds, so both arrays must keep the enum's order. docTypeOfNumber maps
 * a number back to its stock kind by its prefix letters.
 */
#include "documents/DocumentTypes.h"

#include <array>
#include <initializer_list>
#include <iterator>
#include <vector>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

using enum CellRole;

// Sets bit n for the QueryBy of value n, as DocTypeInfo::offers reads it. The receipt's Date,
// Supplier, Material, Number, All and SupplierNumber (values 0 to 4 and 8) give 1+2+4+8+16+256 =
// 287, and a way listed twice sets the same bit.
constexpr unsigned bits(std::initializer_list<QueryBy> ways)
{
    unsigned out = 0;
    for (QueryBy q : ways)
        out |= 1u << unsigned(q);
    return out;
}

// Query grids give key and caption only, so each column takes the Fixed role; the four tables
// after this one follow the same form.
constexpr DocColumn kReceiptQuery[] = {
    {u"ondate", u"入库日期"}, {u"code", u"入库单号"}, {u"clh", u"序号"},  {u"name", u"材料名称"},
    {u"sl", u"入库数量"},     {u"dw", u"单位"},       {u"spec", u"规格"}, {u"sum1", u"单价"},
    {u"sum2", u"金额"},       {u"supp", u"供应商"},   {u"zp", u"支票号"}, {u"fp", u"发票号"},
    {u"ysdh", u"原始单号"},   {u"note", u"备注"},
};
constexpr DocColumn kIssueQuery[] = {
    {u"llbm", u"领料部门"}, {u"code", u"领料单号"}, {u"llh", u"序号"},      {u"ondate", u"翎料时间"},
    {u"name", u"材料名称"}, {u"dw", u"单位"},       {u"spec", u"规格"},     {u"sl", u"数量"},
    {u"llr", u"领料人员"},  {u"dlh", u"栋楼号"},    {u"sgbw", u"施工部位"}, {u"note", u"备注"},
};
constexpr DocColumn kReturnQuery[] = {
    {u"ondate", u"返料时间"}, {u"code", u"返料单号"},     {u"flh", u"序号"},    {u"name", u"材料名称"},
    {u"dw", u"单位"},         {u"spec", u"规格"},         {u"sl", u"返还数量"}, {u"flbm", u"返料部门"},
    {u"flr", u"返料人员"},    {u"lqsl", u"部门领取总数"}, {u"note", u"备注"},
};
constexpr DocColumn kTransferQuery[] = {
    {u"ondate", u"调拨时间"}, {u"code", u"调拨单号"}, {u"dbh", u"序号"},      {u"drckmc", u"调入仓库"},
    {u"drgcmc", u"调入工程"}, {u"name", u"材料名称"}, {u"spec", u"规格"},     {u"sl", u"数量"},
    {u"dw", u"单位"},         {u"note", u"备注"},     {u"qrsj", u"确认时间"},
};
constexpr DocColumn kSupplierReturnQuery[] = {
    {u"ondate", u"退货时间"}, {u"code", u"退货单号"}, {u"thh", u"序号"},      {u"name", u"材料名称"},
    {u"spec", u"规格"},       {u"sl", u"退货数量"},   {u"dw", u"单位"},       {u"thdj", u"退货单价"},
    {u"thje", u"金额"},       {u"supp", u"供应商"},   {u"thyy", u"退货原因"}, {u"note", u"备注"},
};

// Columns shown when a saved receipt is modified. The role decides how each cell is entered, and a
// column given none is Fixed. Hidden ones have an empty caption and carry values such as clid and
// gysid along with the line.
constexpr DocColumn kReceiptEdit[] = {
    {u"ondate", u"入库日期", Date},
    {u"code", u"入库单号"},
    {u"clh", u"序号"},
    {u"name", u"材料名称", Material},
    {u"sl", u"入库数量", Quantity},
    {u"dw", u"单位"},
    {u"spec", u"规格"},
    {u"sum1", u"单价", Price},
    {u"sum2", u"金额", Amount},
    {u"supp", u"供应商", Party},
    {u"note", u"备注", Text},
    {u"clid", u"", Hidden},
    {u"fp", u"发票号", Text},
    {u"zp", u"支票号", Text},
    {u"gysid", u"", Hidden},
    {u"ysdh", u"原始单号", Text},
    {u"zje", u"本单总金额", Amount},
    {u"yfje", u"已付金额", Price},
    {u"qkje", u"欠款金额", Amount},
    {u"hsdw", u"换算单位"},
    {u"hsxs", u"换算系数"},
    {u"hssl", u"换算数量", Hidden},
};
constexpr DocColumn kIssueEdit[] = {
    {u"ondate", u"翎料时间", Date},
    {u"code", u"领料单号"},
    {u"llh", u"序号"},
    {u"name", u"材料名称", Material},
    {u"dw", u"单位"},
    {u"spec", u"规格"},
    {u"sl", u"数量", Quantity},
    {u"llbm", u"领料部门", Party},
    {u"llr", u"领料人员"},
    {u"note", u"备注", Text},
    {u"clid", u"", Hidden},
    {u"bmid", u"", Hidden},
    {u"dlh", u"栋楼号"},
    {u"sgbw", u"施工部位"},
    {u"hsdw", u"换算单位"},
    {u"hsxs", u"换算系数"},
    {u"hssl", u"换算后数量"},
    {u"cldj", u"", Hidden},
};
constexpr DocColumn kReturnEdit[] = {
    {u"ondate", u"返料时间", Date},
    {u"code", u"返料单号"},
    {u"flh", u"序号"},
    {u"name", u"材料名称", Material},
    {u"dw", u"单位"},
    {u"spec", u"规格"},
    {u"sl", u"返还数量", Quantity},
    {u"flbm", u"返料部门", Party},
    {u"flr", u"返料人员"},
    {u"lqsl", u"部门领取总数"},
    {u"note", u"备注", Text},
    {u"clid", u"", Hidden},
    {u"bmid", u"", Hidden},
};
constexpr DocColumn kTransferEdit[] = {
    {u"ondate", u"调拨时间", Date},
    {u"code", u"调拨单号"},
    {u"dbh", u"序号"},
    {u"drckmc", u"调入仓库"},
    {u"drgcmc", u"调入工程"},
    {u"name", u"材料名称"},
    {u"spec", u"规格"},
    {u"sl", u"数量", Quantity},
    {u"dw", u"单位"},
    {u"note", u"备注", Text},
    {u"clid", u"", Hidden},
    {u"drck", u"", Hidden},
    {u"drgc", u"", Hidden},
};
constexpr DocColumn kSupplierReturnEdit[] = {
    {u"ondate", u"退货时间", Date},
    {u"code", u"退货单号"},
    {u"thh", u"序号"},
    {u"name", u"材料名称", Material},
    {u"spec", u"规格"},
    {u"sl", u"退货数量", Quantity},
    {u"dw", u"单位"},
    {u"thdj", u"退货单价", Price},
    {u"thje", u"金额", Amount},
    {u"supp", u"供应商"},
    {u"thyy", u"退货原因", Text},
    {u"note", u"备注", Text},
    {u"clid", u"", Hidden},
    {u"gysid", u"", Hidden},
};

// Concatenates a std::array and a plain array at compile time, keeping order. The result is again
// a std::array, so joins can nest, as in kArrivalColumns. The 8 columns of kStockLine and the
// receipt's 13 give 21.
template <size_t A, size_t B>
constexpr std::array<QStringView, A + B> join(const std::array<QStringView, A>& a, const QStringView (&b)[B])
{
    std::array<QStringView, A + B> out;
    for (size_t i = 0; i < A; ++i)
        out[i] = a[i];
    for (size_t i = 0; i < B; ++i)
        out[A + i] = b[i];
    return out;
}

// What every stock line writes (CommonLine), then the kind's own columns.
constexpr std::array<QStringView, 8> kStockLine = {u"ondate", u"name", u"spec", u"dw", u"sl", u"clid", u"note", u"zf"};
// The writer pairs values with these columns by position, so a receipt's save must give its values
// in exactly this order, the stock line's eight first.
constexpr auto kReceiptColumns = join(kStockLine, {u"sum1", u"sum2", u"supp", u"gysid", u"fp", u"zp", u"ysdh", u"zje",
                                                   u"yfje", u"qkje", u"hsdw", u"hsxs", u"hssl"});
constexpr auto kIssueColumns =
    join(kStockLine, {u"hsdw", u"hsxs", u"hssl", u"cldj", u"llr", u"ygid", u"llbm", u"bmid", u"dlh", u"sgbw"});
constexpr auto kReturnColumns = join(kStockLine, {u"lqsl", u"flr", u"flbm", u"ygid", u"bmid"});
constexpr auto kTransferColumns = join(kStockLine, {u"drck", u"drckmc", u"drgc", u"drgcmc", u"zt"});
constexpr auto kSupplierReturnColumns = join(kStockLine, {u"thdj", u"thje", u"supp", u"gysid", u"thyy"});

constexpr QStringView kLeaseColumns[] = {u"lb",   u"clid", u"name", u"spec", u"dw",   u"zlsl", u"sysl",
                                         u"yhsl", u"zldw", u"zlr",  u"zlrq", u"ghrq", u"jsfc", u"zts",
                                         u"cldj", u"zlje", u"note", u"zt",   u"zf"};
constexpr QStringView kRentalReturnColumns[] = {u"zldh", u"zlh",  u"lb",     u"clid", u"name", u"spec", u"dw",  u"ghsl",
                                                u"shsl", u"sysl", u"ondate", u"zjts", u"ghje", u"ghdw", u"ghr", u"zf"};

// A site record: the header, the class (not on steel) and the inspector (inspection only), then the
// fields of its grid (recordFields), the receipt's first.
constexpr std::array<QStringView, 6> kRecordHead = {u"ondate", u"supp", u"gysid", u"date1", u"date2", u"note"};
// The 6 header columns, the class pair and 13 grid fields make 21. The steel record, without the
// class, has 6 + 17 = 23, and the inspection, with the class and dyr, has 6 + 3 + 9 = 18.
constexpr auto kArrivalColumns =
    join(join(kRecordHead, {u"flmc", u"flid"}), {u"clmc", u"spec", u"dw", u"sl", u"dj", u"je", u"dhdate", u"clid",
                                                 u"wgjy", u"xmysr", u"fbysr", u"sygc", u"sgdw"});
constexpr auto kSteelColumns =
    join(kRecordHead, {u"clmc", u"spec", u"dw", u"sl", u"dj", u"je", u"dhdate", u"clid", u"cd", u"wgjy", u"czdh", u"ph",
                       u"zbh", u"fsbh", u"shr", u"fsr", u"sydw"});
constexpr auto kInspectionColumns = join(join(kRecordHead, {u"flmc", u"flid", u"dyr"}),
                                         {u"clmc", u"spec", u"dw", u"sl", u"dj", u"je", u"jcdate", u"clid", u"rzje"});
// The header, then the fields of the grid (issueListFields).
constexpr QStringView kIssueListColumns[] = {u"ondate", u"llr",  u"llbm", u"ygid",   u"bmid", u"note",
                                             u"clmc",   u"spec", u"dw",   u"jcdate", u"supp", u"sl",
                                             u"dj",     u"je",   u"dydh", u"gysid",  u"dyid", u"clid"};

// A plan: the header and line columns both plans have (PlanLine), then the kind's own.
constexpr std::array<QStringView, 11> planColumns(QStringView author, QStringView quantity)
{
    // Only the author and quantity columns, third and eighth, differ between the plans: bzr and
    // jhl for a budget (14 columns with its own three), and jhr and jhsl for a purchase plan (15
    // with its own four).
    return {u"name", u"ondate", author, u"note", u"mc", u"spec", u"dw", quantity, u"jhdj", u"jhje", u"clid"};
}
constexpr auto kBudgetColumns = join(planColumns(u"bzr", u"jhl"), {u"jhcg", u"dhsl", u"sysl"});
constexpr auto kPurchaseColumns = join(planColumns(u"jhr", u"jhsl"), {u"dhdate", u"tx", u"zygys", u"gysid"});

using Q = QueryBy;
using K = DocumentKind;
// Kept in the order of DocType and DocumentKind, since docType and documentKind index this array
// directly. The inner braces fill the DocumentKindInfo base, and fields left out keep its
// defaults: every stock kind names its operator in writer, none takes its own ids, and only the
// return to store is serialised. Then come the number's name, the query and edit columns and the
// offered query ways.
const DocTypeInfo kTypes[] = {
    {{K::Receipt, u"IN", u"材料入库单", u"materin", u"clh", u"mifrkd", u"入库单", kReceiptColumns},
     DocType::Receipt,
     u"入仓单",
     kReceiptQuery,
     kReceiptEdit,
     bits({Q::Date, Q::Supplier, Q::Material, Q::Number, Q::All, Q::SupplierNumber})},
    {{K::Issue, u"OU", u"领料出库单", u"materout", u"llh", u"mifckd", u"出库单", kIssueColumns},
     DocType::Issue,
     u"领料单",
     kIssueQuery,
     kIssueEdit,
     bits({Q::Date, Q::Material, Q::Number, Q::All, Q::Department})},
    {{K::ReturnToStore, u"RE", u"返料回仓单", u"materre", u"flh", u"miffkd", u"返库单", kReturnColumns, u"writer",
      false, true},
     DocType::ReturnToStore,
     u"返料单",
     kReturnQuery,
     kReturnEdit,
     bits({Q::Date, Q::Material, Q::Number, Q::All, Q::Department})},
    {{K::Transfer, u"AL", u"材料调拨单", u"materall", u"dbh", u"mifdb", u"调拨出库单", kTransferColumns},
     DocType::Transfer,
     u"调拨单",
     kTransferQuery,
     kTransferEdit,
     bits({Q::Date, Q::Material, Q::Number, Q::All, Q::TargetProject, Q::Confirmation})},
    {{K::SupplierReturn, u"TH", u"材料退货单", u"materth", u"thh", u"mifth", u"退货单", kSupplierReturnColumns},
     DocType::SupplierReturn,
     u"退货单",
     kSupplierReturnQuery,
     kSupplierReturnEdit,
     bits({Q::Date, Q::Supplier, Q::Material, Q::Number, Q::All})},
};

// The other kinds, after the stock kinds in the order of DocumentKind. A lease hired in prints on "借入单".
const DocumentKindInfo kOtherKinds[] = {
    {K::Lease, u"IO", u"材料租赁单", u"materio", u"zlh", u"mifzld", u"租赁单", kLeaseColumns, u"writer", false, true},
    {K::RentalReturn, u"LE", u"租赁归还单", u"materle", u"ghh", u"mifghd", u"归还单", kRentalReturnColumns, u"writer",
     false, true},
    {K::ArrivalRecord, u"DL", u"到料记录单", u"dljl", u"dlh", u"mifdljl", u"到料记录", kArrivalColumns, u"writer", true,
     true},
    {K::SteelRecord, u"GC", u"钢材到料记录单", u"dljlgc", u"gch", u"mifdlgc", u"钢材到料记录", kSteelColumns, u"writer",
     true, true},
    {K::Inspection, u"DY", u"点验单据", u"materdy", u"dyh", u"mifdyd", u"点验单", kInspectionColumns, u"writer", true,
     true},
    {K::IssueList, u"FL", u"发料清单", u"materfl", u"flh", u"mifflqd", u"发料单", kIssueListColumns, u"czy", true,
     true},
    {K::BudgetPlan, u"YS", u"预算计划", u"materys", u"ysh", u"mifysjh", u"", kBudgetColumns, u"czy", false, true},
    {K::PurchasePlan, u"CG", u"采购计划", u"matercg", u"cgh", u"mifcgjh", u"采购单", kPurchaseColumns, u"czy", false,
     true},
};
// One entry per DocumentKind, 5 + 8 = 13. Only the count is checked, so the order that
// documentKind relies upon is kept by hand.
static_assert(std::size(kTypes) + std::size(kOtherKinds) == size_t(DocumentKind::PurchasePlan) + 1);

} // namespace

// Built once, on the first call, as one list of the thirteen kinds. Each stock entry is copied as
// its DocumentKindInfo part only, so its query and edit columns are not reachable here. The column
// spans still point into the constant arrays, and the vector, a function-local static, outlives
// every caller.
std::span<const DocumentKindInfo> documentKinds()
{
    static const std::vector<DocumentKindInfo> all = [] {
        std::vector<DocumentKindInfo> out(std::begin(kTypes), std::end(kTypes));
        out.insert(out.end(), std::begin(kOtherKinds), std::end(kOtherKinds));
        return out;
    }();
    return all;
}

// Values 0 to 4 index kTypes and yield a stock entry's base part. Later ones index kOtherKinds
// after subtracting five, so IssueList (10) is kOtherKinds[5].
const DocumentKindInfo& documentKind(DocumentKind k)
{
    const size_t i = size_t(k);
    return i < std::size(kTypes) ? kTypes[i] : kOtherKinds[i - std::size(kTypes)];
}

std::span<const DocTypeInfo> docTypes()
{
    return kTypes;
}

// Relies on kTypes keeping the order of DocType.
const DocTypeInfo& docType(DocType t)
{
    return kTypes[int(t)];
}

// Takes the fifth and sixth characters of the trimmed number in upper case and compares them with
// each stock prefix, so a number whose fifth and sixth characters are "in" gives Receipt. Another
// kind's prefix, such as a lease's IO, or a number too short to hold both letters, matches
// nothing.
std::optional<DocType> docTypeOfNumber(const QString& code)
{
    const QString kind = code.trimmed().mid(4, 2).toUpper();
    for (const DocTypeInfo& t : kTypes) {
        if (kind == t.prefix)
            return t.type;
    }
    return std::nullopt;
}

} // namespace clgl
