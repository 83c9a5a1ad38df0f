#include "documents/DocumentTypes.h"

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

using enum CellRole;

constexpr unsigned bits(std::initializer_list<QueryBy> ways)
{
    unsigned out = 0;
    for (QueryBy q : ways)
        out |= 1u << unsigned(q);
    return out;
}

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

using Q = QueryBy;
const DocTypeInfo kTypes[] = {
    {DocType::Receipt, u"IN", u"材料入库单", u"materin", u"clh", u"mifrkd", u"入仓单", kReceiptQuery, kReceiptEdit,
     bits({Q::Date, Q::Supplier, Q::Material, Q::Number, Q::All, Q::SupplierNumber})},
    {DocType::Issue, u"OU", u"领料出库单", u"materout", u"llh", u"mifckd", u"领料单", kIssueQuery, kIssueEdit,
     bits({Q::Date, Q::Material, Q::Number, Q::All, Q::Department})},
    {DocType::ReturnToStore, u"RE", u"返料回仓单", u"materre", u"flh", u"miffkd", u"返料单", kReturnQuery, kReturnEdit,
     bits({Q::Date, Q::Material, Q::Number, Q::All, Q::Department})},
    {DocType::Transfer, u"AL", u"材料调拨单", u"materall", u"dbh", u"mifdb", u"调拨单", kTransferQuery, kTransferEdit,
     bits({Q::Date, Q::Material, Q::Number, Q::All, Q::TargetProject, Q::Confirmation})},
    {DocType::SupplierReturn, u"TH", u"材料退货单", u"materth", u"thh", u"mifth", u"退货单", kSupplierReturnQuery,
     kSupplierReturnEdit, bits({Q::Date, Q::Supplier, Q::Material, Q::Number, Q::All})},
};

} // namespace

std::span<const DocTypeInfo> docTypes()
{
    return kTypes;
}

const DocTypeInfo& docType(DocType t)
{
    return kTypes[int(t)];
}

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
