// Data the database is delivered with: the command catalogue, the report catalogue and the
// starter material catalogue of a new template.
#include "setup/DeliveredData.h"

#include "db/Database.h"
#include "db/Schema.h"
#include "session/MenuLayout.h"

#include <QHash>

#include <cmath>

namespace clgl {

using namespace Qt::StringLiterals;

namespace {

// Turns a null-terminated UTF-16 literal into a QString. A null pointer gives a null QString, so a
// missing optional literal can be passed without a check.
QString text(const char16_t* s)
{
    return s ? QString::fromUtf16(s) : QString();
}

// ---------------------------------------------------------------------------------------------
// Command catalogue
//
// How the states are chosen:
// - zt 0 (always available, kept out of the rights grid): what every operator needs whatever
//   the account type: "文件" with "打开工程" and "退出系统", "其他设置" with "修改个人密码", the
//   whole "帮助" menu, and the tool-bar buttons "打开工程", "退出系统" and "在线客服". A menu that
//   holds such an entry is itself always available, so hiding the menu can never take them away.
// - zt -1 (never offered): "管理员功能" and its entries, which only the system administrator
//   sees (the menu build hides that menu for every other type); and the tool-bar twins of menu
//   commands ("入库", "出库", "返库", "查单据", "查库存"). A twin carries the caption of its menu
//   entry, so granting or withdrawing the menu entry in the rights grid moves the button with it
//   (the grid sets the same right on every command of the same caption).
// - zt 1 (offered): every other menu, menu entry and the "打印预览" button. Entries are grouped
//   under the stcd id of their menu (id1); menus and "打印预览", which belongs to no menu,
//   have id1 0.
// The stcd id of a command is its tool id, which is unique among the commands.

struct CommandInfo {
    // Menu or tool-bar key as it appears in the menu layout; commandInfo compares it with the
    // entry's key as Latin-1 text.
    const char* key;
    // Rights state written to stcd.zt: one of the A, O and N values below.
    int zt;
    // Description written to stcd.note; commandCatalogue writes an empty note for a key missing
    // from this table.
    const char16_t* note;
};

// Short aliases so each row of kCommandInfo fits on one line; the stored values come from the
// shared constants.
constexpr int A = kCommandAlwaysAvailable;
constexpr int O = kCommandOffered;
constexpr int N = kCommandNeverOffered;

// Looked up by key with a linear scan that returns the first match, so a key listed twice would
// only ever use its first row. A command whose key is not listed here still gets a catalogue row,
// as offered and with no note. The tool-bar twins "tolopen" and "tolexit" are A, not N, because
// they stand for commands that are always available.
constexpr CommandInfo kCommandInfo[] = {
    {"mnufile", A, u"工程的新建、打开、项目信息、数据备份和退出系统"},
    {"mifnew", O, u"新建工程项目,指定仓库和材料模板"},
    {"mifopen", A, u"打开要操作的工程项目"},
    {"mifsave", O, u"查看和修改当前工程的项目信息"},
    {"mifsaveas", O, u"备份数据库"},
    {"mifexit", A, u"退出本系统"},

    {"mnufile9", O, u"材料预算计划、采购计划和库存计划"},
    {"mifysjh", O, u"编制材料预算计划"},
    {"mifcgjh", O, u"编制材料采购计划,生成采购合同"},
    {"mifjh", O, u"设定材料的最高、最低和计划库存量"},
    {"mifyscx", O, u"追踪材料预算计划的执行情况"},

    {"mnufile2", O, u"材料出入库等单据的录入、查询和修改"},
    {"mifrkd", O, u"录入和保存材料入库单"},
    {"mifckd", O, u"录入和保存领料出库单"},
    {"miffkd", O, u"录入和保存返料归库单"},
    {"mifdb", O, u"材料在工程之间调拨,确认调入的材料"},
    {"mifth", O, u"把材料退还给供应商"},
    {"mifdyd", O, u"材料进场点验记录"},
    {"mifflqd", O, u"项目发料清单"},
    {"mifdlgc", O, u"钢材类材料的到料记录"},
    {"mifdljl", O, u"非钢材类材料的到料记录"},
    {"mifdtmx", O, u"按期间统计材料的进场、入库和发料情况"},
    {"mifcd", O, u"查询、修改、作废已保存的单据"},

    {"mnufile7", O, u"周转材料的租出、借入和归还"},
    {"mifzld", O, u"录入材料租赁单和借入单"},
    {"mifghd", O, u"录入租赁材料的归还单"},
    {"mifczl", O, u"查询和修改租赁及归还记录"},

    {"mnufile3", O, u"库存查询、仓库盘点和材料使用情况"},
    {"mifckc", O, u"查询当前库存和材料流水帐"},
    {"mifpd", O, u"仓库盘点,打印盘点表"},
    {"mifclsy", O, u"按期间查询材料的使用情况"},

    {"mnufile10", O, u"供应商对账和欠款支付"},
    {"mifdz", O, u"查询供应商的供货明细,打印对帐单"},
    {"mifqk", O, u"登记支付供应商的欠款"},

    {"munview", O, u"本工程的各种汇总报表"},

    {"mnufile4", O, u"材料库、供应商、部门和员工等基础资料"},
    {"mifcl", O, u"维护材料分类目录和材料"},
    {"miffl", O, u"设置材料分类"},
    {"mifpb", O, u"设置配成材料的组成和用量"},
    {"mifgys", O, u"维护供应商资料"},
    {"mifdep", O, u"维护项目的部门"},
    {"mifbm", O, u"维护项目的员工"},

    {"mnufile5", A, u"个人设置"},
    {"mifgmm", A, u"修改本人的登录密码"},

    {"mnufile6", N, u"系统管理员专用功能"},
    {"mifck", N, u"新建和维护仓库"},
    {"mifzhlx", N, u"设置帐号类型和各类型的菜单权限"},
    {"mifczy", N, u"新建、修改和删除操作员"},
    {"mifmb", N, u"编辑材料模板"},
    {"mifzcx", N, u"查询所有仓库和工程的库存"},

    {"mnufile8", A, u"视频教程、使用帮助和软件信息"},
    {"tolsp1", A, u"观看视频教程"},
    {"tolsp2", A, u"观看视频教程"},
    {"tolsp3", A, u"观看视频教程"},
    {"tolsp4", A, u"观看视频教程"},
    {"mifhelp", A, u"打开软件使用帮助"},
    {"mifurl", A, u"访问官方网站"},
    {"mifabo", A, u"软件版本和版权信息"},

    {"tolopen", A, u"工具栏:打开工程"},
    {"tolrkd", N, u"工具栏:材料入库单"},
    {"tolckd", N, u"工具栏:领料出库单"},
    {"tolfkd", N, u"工具栏:返料归库单"},
    {"tolcdj", N, u"工具栏:单据查询/修改"},
    {"tolckc", N, u"工具栏:查询库存/流水帐"},
    {"Tolpri", O, u"工具栏:打印预览当前的单据或查询结果"},
    {"toltel", A, u"工具栏:在线客服"},
    {"tolexit", A, u"工具栏:退出系统"},
};

// Tool-bar buttons that run the same command as a menu entry.
struct Twin {
    // Key of the tool-bar button.
    const char* tool;
    // Key of the menu entry whose caption and menu the button takes in commandCatalogue.
    const char* menu;
};
// Only these buttons are linked to a menu entry. "Tolpri" and "toltel" have no twin, so they keep
// their own caption and get id1 0.
constexpr Twin kTwins[] = {
    {"tolopen", "mifopen"}, {"tolrkd", "mifrkd"}, {"tolckd", "mifckd"},   {"tolfkd", "miffkd"},
    {"tolcdj", "mifcd"},    {"tolckc", "mifckc"}, {"tolexit", "mifexit"},
};

// Linear search of kCommandInfo; nullptr when the key is not listed, which commandCatalogue turns
// into the offered state and an empty note.
const CommandInfo* commandInfo(const QString& key)
{
    for (const CommandInfo& c : kCommandInfo) {
        if (key == QLatin1StringView(c.key))
            return &c;
    }
    // Unknown key: the caller falls back to the defaults.
    return nullptr;
}

// Maps a tool-bar key to its twin menu key through kTwins.
QString twinOf(const QString& toolKey)
{
    for (const Twin& t : kTwins) {
        if (toolKey == QLatin1StringView(t.tool))
            return QString::fromLatin1(t.menu);
    }
    // No twin: an empty key, so no menu entry is looked up under a real key and the button keeps
    // its own caption and menu id 0.
    return {};
}

// ---------------------------------------------------------------------------------------------
// Report catalogue

constexpr const char16_t* kNamedReports[] = {
    u"入库单", u"出库单",     u"返库单",       u"退货单",        u"调拨出库单", u"调拨入库单", u"租赁单",     u"借入单",
    u"归还单", u"采购单",     u"到料记录",     u"钢材到料记录",  u"点验单",     u"发料单",     u"动态明细表", u"盘点表",
    u"库存表", u"材料流水表", u"材料流水副表", u"材料流水副表2", u"明细单",     u"对帐单",     u"对帐单副",
};

// Reports listed on the report menu, numbered from kMenuReportFirstId in this order.
constexpr const char16_t* kMenuReports[] = {
    u"本工程库存清单",
    u"月度入库汇总(按供应商)",
    u"月度领料汇总(按部门)",
};
// The 23 names in kNamedReports take ids 1 to 23, so these three take 101 to 103 and never meet
// them.
constexpr int kMenuReportFirstId = 101;

// ---------------------------------------------------------------------------------------------
// Starter catalogue

enum MaterialClass { General = 1, Steel = 2, Turnover = 3, Electrical = 4, Local = 5 };

// One material class: a fixed id from MaterialClass and its display name.
struct ClassRow {
    // Written unchanged as stfl.id and referenced by MaterialRow::cls, which is stored as
    // materialx.flbh.
    int id;
    const char16_t* name;
};
// Written to stfl by writeStarterCatalogue, skipping any class id that is already present.
constexpr ClassRow kClasses[] = {
    {General, u"一般材料"},    {Steel, u"钢材类"},   {Turnover, u"周转材料"},
    {Electrical, u"机电材料"}, {Local, u"地方材料"},
};

// One node of the two-level category tree written to the material table.
struct CategoryRow {
    // Template-relative id from the Category enum; categoryId adds the base of the database before
    // writing.
    int id;
    // Written as the text "-1" for top-level rows, and otherwise as the parent's offset id.
    int parent; // -1: top level
    const char16_t* name;
};

// Category ids of the tree below (offset by the ids already in use when written).
enum Category {
    CSteel = 1,
    CCement,
    CAggregate,
    CConcrete,
    CMasonry,
    CTimber,
    CScaffold,
    CWaterproof,
    CPipe,
    CElectric,
    CHardware,
    CPaint,
    CRebar,
    CWireRod,
    CSection,
    CCementSub,
    CAdmixture,
    CSand,
    CStone,
    CReadyMix,
    CMortar,
    CBrick,
    CBlock,
    CFormwork,
    CSquareTimber,
    CTubeCoupler,
    CSafety,
    CMembrane,
    CCoating,
    CWaterstop,
    CSupplyPipe,
    CDrainPipe,
    CSteelPipe,
    CFitting,
    CWire,
    CCable,
    CConduit,
    CNail,
    CBolt,
    CWelding,
    CSundry,
};

// Twelve top-level rows first, then their children, each child naming one of those twelve as
// parent. starterTopCategories returns the top-level names in this order.
constexpr CategoryRow kCategories[] = {
    {CSteel, -1, u"钢材"},
    {CCement, -1, u"水泥及外加剂"},
    {CAggregate, -1, u"砂石料"},
    {CConcrete, -1, u"混凝土及砂浆"},
    {CMasonry, -1, u"砖及砌块"},
    {CTimber, -1, u"木材及模板"},
    {CScaffold, -1, u"脚手架及周转材料"},
    {CWaterproof, -1, u"防水材料"},
    {CPipe, -1, u"管材管件"},
    {CElectric, -1, u"电线电缆"},
    {CHardware, -1, u"五金及焊材"},
    {CPaint, -1, u"油漆涂料"},

    {CRebar, CSteel, u"钢筋"},
    {CWireRod, CSteel, u"线材"},
    {CSection, CSteel, u"型钢及钢板"},
    {CCementSub, CCement, u"水泥"},
    {CAdmixture, CCement, u"外加剂"},
    {CSand, CAggregate, u"砂"},
    {CStone, CAggregate, u"石子"},
    {CReadyMix, CConcrete, u"预拌混凝土"},
    {CMortar, CConcrete, u"预拌砂浆"},
    {CBrick, CMasonry, u"砖"},
    {CBlock, CMasonry, u"砌块"},
    {CFormwork, CTimber, u"模板"},
    {CSquareTimber, CTimber, u"木方及板材"},
    {CTubeCoupler, CScaffold, u"钢管扣件"},
    {CSafety, CScaffold, u"安全防护"},
    {CMembrane, CWaterproof, u"防水卷材"},
    {CCoating, CWaterproof, u"防水涂料"},
    {CWaterstop, CWaterproof, u"止水材料"},
    {CSupplyPipe, CPipe, u"给水管"},
    {CDrainPipe, CPipe, u"排水管"},
    {CSteelPipe, CPipe, u"钢管"},
    {CFitting, CPipe, u"管件阀门"},
    {CWire, CElectric, u"电线"},
    {CCable, CElectric, u"电力电缆"},
    {CConduit, CElectric, u"电线管及配件"},
    {CNail, CHardware, u"钉类"},
    {CBolt, CHardware, u"螺栓螺杆"},
    {CWelding, CHardware, u"焊材"},
    {CSundry, CHardware, u"铁丝及杂件"},
};

// One starter material. Its category is a Category value, offset like the categories themselves
// when it is written.
struct MaterialRow {
    int category;
    const char16_t* name;
    const char16_t* spec;
    const char16_t* unit;
    // Also the source of the derived prices: dedj is price × 0.95 and nbdj is price × 1.03, each
    // rounded to cents.
    double price; // market unit price, yuan
    // A MaterialClass value, written as flbh.
    int cls;
    // Null means the material has no conversion unit, and hsdw and hsxs are then written as NULL.
    // Example: bagged cement with hsxs 20: 2 吨 × 20 gives 40 袋. Bricks with hsxs 0.001: 5000 块
    // gives 5 千块.
    const char16_t* hsdw = nullptr; // conversion unit; converted quantity = quantity × hsxs
    // Read only when hsdw is set, so the 0 default is never stored.
    double hsxs = 0;
    // Optional; written as NULL when absent.
    const char16_t* note = nullptr;
};

// clang-format off
constexpr MaterialRow kMaterials[] = {
    // Reinforcing steel, by the ton
    {CRebar, u"热轧光圆钢筋", u"HPB300 Φ6", u"吨", 3880, Steel, u"千克", 1000, u"GB/T 1499.1"},
    {CRebar, u"热轧光圆钢筋", u"HPB300 Φ8", u"吨", 3830, Steel, u"千克", 1000, u"GB/T 1499.1"},
    {CRebar, u"热轧光圆钢筋", u"HPB300 Φ10", u"吨", 3800, Steel, u"千克", 1000, u"GB/T 1499.1"},
    {CRebar, u"热轧带肋钢筋", u"HRB400 Φ12", u"吨", 3720, Steel, u"千克", 1000, u"GB/T 1499.2"},
    {CRebar, u"热轧带肋钢筋", u"HRB400 Φ14", u"吨", 3680, Steel, u"千克", 1000, u"GB/T 1499.2"},
    {CRebar, u"热轧带肋钢筋", u"HRB400 Φ16", u"吨", 3620, Steel, u"千克", 1000, u"GB/T 1499.2"},
    {CRebar, u"热轧带肋钢筋", u"HRB400 Φ18", u"吨", 3600, Steel, u"千克", 1000, u"GB/T 1499.2"},
    {CRebar, u"热轧带肋钢筋", u"HRB400 Φ20", u"吨", 3600, Steel, u"千克", 1000, u"GB/T 1499.2"},
    {CRebar, u"热轧带肋钢筋", u"HRB400 Φ22", u"吨", 3600, Steel, u"千克", 1000, u"GB/T 1499.2"},
    {CRebar, u"热轧带肋钢筋", u"HRB400 Φ25", u"吨", 3620, Steel, u"千克", 1000, u"GB/T 1499.2"},
    {CRebar, u"热轧带肋钢筋", u"HRB400 Φ28", u"吨", 3650, Steel, u"千克", 1000, u"GB/T 1499.2"},
    {CRebar, u"热轧带肋钢筋", u"HRB400 Φ32", u"吨", 3680, Steel, u"千克", 1000, u"GB/T 1499.2"},
    {CRebar, u"热轧带肋钢筋", u"HRB400E Φ12", u"吨", 3760, Steel, u"千克", 1000, u"抗震钢筋"},
    {CRebar, u"热轧带肋钢筋", u"HRB400E Φ14", u"吨", 3720, Steel, u"千克", 1000, u"抗震钢筋"},
    {CRebar, u"热轧带肋钢筋", u"HRB400E Φ16", u"吨", 3660, Steel, u"千克", 1000, u"抗震钢筋"},
    {CRebar, u"热轧带肋钢筋", u"HRB400E Φ18", u"吨", 3640, Steel, u"千克", 1000, u"抗震钢筋"},
    {CRebar, u"热轧带肋钢筋", u"HRB400E Φ20", u"吨", 3640, Steel, u"千克", 1000, u"抗震钢筋"},
    {CRebar, u"热轧带肋钢筋", u"HRB400E Φ22", u"吨", 3640, Steel, u"千克", 1000, u"抗震钢筋"},
    {CRebar, u"热轧带肋钢筋", u"HRB400E Φ25", u"吨", 3660, Steel, u"千克", 1000, u"抗震钢筋"},
    {CRebar, u"热轧带肋钢筋", u"HRB400E Φ28", u"吨", 3690, Steel, u"千克", 1000, u"抗震钢筋"},
    {CRebar, u"热轧带肋钢筋", u"HRB400E Φ32", u"吨", 3720, Steel, u"千克", 1000, u"抗震钢筋"},
    {CRebar, u"热轧带肋钢筋", u"HRB500E Φ16", u"吨", 3820, Steel, u"千克", 1000, u"抗震钢筋"},
    {CRebar, u"热轧带肋钢筋", u"HRB500E Φ20", u"吨", 3800, Steel, u"千克", 1000, u"抗震钢筋"},
    {CRebar, u"热轧带肋钢筋", u"HRB500E Φ25", u"吨", 3820, Steel, u"千克", 1000, u"抗震钢筋"},
    {CRebar, u"热轧带肋钢筋", u"HRB500E Φ28", u"吨", 3850, Steel, u"千克", 1000, u"抗震钢筋"},

    // Wire rod and binding wire
    {CWireRod, u"高速线材", u"HPB300 Φ6.5", u"吨", 3780, Steel, u"千克", 1000},
    {CWireRod, u"高速线材", u"HPB300 Φ8", u"吨", 3760, Steel, u"千克", 1000},
    {CWireRod, u"盘螺", u"HRB400E Φ8", u"吨", 3820, Steel, u"千克", 1000},
    {CWireRod, u"盘螺", u"HRB400E Φ10", u"吨", 3790, Steel, u"千克", 1000},
    {CWireRod, u"冷拔钢丝", u"Φ4", u"吨", 4300, Steel, u"千克", 1000},
    {CWireRod, u"绑扎丝", u"22# 退火", u"千克", 6.2, Steel},
    {CWireRod, u"绑扎丝", u"20# 退火", u"千克", 6.0, Steel},

    // Sections and plate
    {CSection, u"等边角钢", u"L50×5", u"吨", 3950, Steel, u"千克", 1000, u"Q235B"},
    {CSection, u"等边角钢", u"L63×6", u"吨", 3950, Steel, u"千克", 1000, u"Q235B"},
    {CSection, u"等边角钢", u"L75×8", u"吨", 3980, Steel, u"千克", 1000, u"Q235B"},
    {CSection, u"热轧槽钢", u"[10", u"吨", 3900, Steel, u"千克", 1000, u"Q235B"},
    {CSection, u"热轧槽钢", u"[16a", u"吨", 3920, Steel, u"千克", 1000, u"Q235B"},
    {CSection, u"热轧工字钢", u"I16", u"吨", 3900, Steel, u"千克", 1000, u"Q235B"},
    {CSection, u"热轧工字钢", u"I20a", u"吨", 3920, Steel, u"千克", 1000, u"Q235B"},
    {CSection, u"热轧H型钢", u"HW200×200×8×12", u"吨", 4050, Steel, u"千克", 1000, u"Q355B"},
    {CSection, u"热轧钢板", u"δ8", u"吨", 3950, Steel, u"千克", 1000, u"Q235B"},
    {CSection, u"热轧钢板", u"δ10", u"吨", 3950, Steel, u"千克", 1000, u"Q235B"},
    {CSection, u"热轧钢板", u"δ20", u"吨", 4000, Steel, u"千克", 1000, u"Q355B"},
    {CSection, u"热镀锌扁钢", u"-40×4", u"吨", 5200, Steel, u"千克", 1000, u"防雷接地"},
    {CSection, u"热轧圆钢", u"Q235 Φ20", u"吨", 3900, Steel, u"千克", 1000},

    // Cement
    {CCementSub, u"普通硅酸盐水泥", u"P.O 42.5 散装", u"吨", 420, General},
    {CCementSub, u"普通硅酸盐水泥", u"P.O 42.5 袋装", u"吨", 460, General, u"袋", 20, u"每袋50千克"},
    {CCementSub, u"普通硅酸盐水泥", u"P.O 52.5 散装", u"吨", 505, General},
    {CCementSub, u"普通硅酸盐水泥", u"P.O 52.5 袋装", u"吨", 545, General, u"袋", 20, u"每袋50千克"},
    {CCementSub, u"矿渣硅酸盐水泥", u"P.S.A 32.5 袋装", u"吨", 360, General, u"袋", 20, u"每袋50千克"},
    {CCementSub, u"复合硅酸盐水泥", u"P.C 42.5 袋装", u"吨", 410, General, u"袋", 20, u"每袋50千克"},
    {CCementSub, u"白色硅酸盐水泥", u"P.W 32.5 袋装", u"吨", 1000, General, u"袋", 25, u"每袋40千克"},
    {CCementSub, u"快硬硫铝酸盐水泥", u"R.SAC 42.5", u"吨", 1300, General, u"袋", 20, u"每袋50千克"},
    {CAdmixture, u"聚羧酸高性能减水剂", u"标准型 固含量40%", u"千克", 3.2, General},
    {CAdmixture, u"混凝土膨胀剂", u"UEA", u"千克", 1.6, General, u"袋", 0.025, u"每袋40千克"},
    {CAdmixture, u"混凝土防冻剂", u"-15℃", u"千克", 2.8, General},
    {CAdmixture, u"砌筑砂浆增塑剂", u"粉剂", u"千克", 6.0, General},

    // Sand and aggregate
    {CSand, u"天然砂", u"中砂 Ⅱ区", u"立方米", 150, Local, u"吨", 1.5},
    {CSand, u"天然砂", u"粗砂", u"立方米", 155, Local, u"吨", 1.5},
    {CSand, u"天然砂", u"细砂", u"立方米", 140, Local, u"吨", 1.5},
    {CSand, u"机制砂", u"中砂 Ⅱ区", u"立方米", 125, Local, u"吨", 1.55},
    {CStone, u"碎石", u"5-10mm", u"立方米", 130, Local, u"吨", 1.5},
    {CStone, u"碎石", u"5-20mm", u"立方米", 128, Local, u"吨", 1.5},
    {CStone, u"碎石", u"5-25mm", u"立方米", 125, Local, u"吨", 1.5},
    {CStone, u"碎石", u"5-31.5mm", u"立方米", 122, Local, u"吨", 1.5},
    {CStone, u"碎石", u"20-40mm", u"立方米", 118, Local, u"吨", 1.5},
    {CStone, u"卵石", u"5-40mm", u"立方米", 135, Local, u"吨", 1.6},
    {CStone, u"毛石", u"200-400mm", u"立方米", 100, Local, u"吨", 1.7},
    {CStone, u"级配砂石", u"天然级配", u"立方米", 95, Local, u"吨", 1.8},
    {CStone, u"石屑", u"0-5mm", u"立方米", 80, Local, u"吨", 1.5},

    // Ready-mixed concrete and mortar
    {CReadyMix, u"预拌混凝土", u"C15", u"立方米", 385, Local},
    {CReadyMix, u"预拌混凝土", u"C20", u"立方米", 400, Local},
    {CReadyMix, u"预拌混凝土", u"C25", u"立方米", 415, Local},
    {CReadyMix, u"预拌混凝土", u"C30", u"立方米", 430, Local},
    {CReadyMix, u"预拌混凝土", u"C35", u"立方米", 450, Local},
    {CReadyMix, u"预拌混凝土", u"C40", u"立方米", 475, Local},
    {CReadyMix, u"预拌混凝土", u"C45", u"立方米", 500, Local},
    {CReadyMix, u"预拌混凝土", u"C50", u"立方米", 530, Local},
    {CReadyMix, u"抗渗混凝土", u"C30 P6", u"立方米", 450, Local},
    {CReadyMix, u"抗渗混凝土", u"C30 P8", u"立方米", 460, Local},
    {CReadyMix, u"抗渗混凝土", u"C35 P6", u"立方米", 470, Local},
    {CReadyMix, u"抗渗混凝土", u"C35 P8", u"立方米", 480, Local},
    {CReadyMix, u"抗渗混凝土", u"C40 P8", u"立方米", 500, Local},
    {CReadyMix, u"细石混凝土", u"C20", u"立方米", 425, Local},
    {CReadyMix, u"细石混凝土", u"C25", u"立方米", 440, Local},
    {CReadyMix, u"水下混凝土", u"C30", u"立方米", 445, Local, nullptr, 0, u"灌注桩用"},
    {CMortar, u"干混砌筑砂浆", u"DM M5", u"吨", 300, Local},
    {CMortar, u"干混砌筑砂浆", u"DM M7.5", u"吨", 310, Local},
    {CMortar, u"干混砌筑砂浆", u"DM M10", u"吨", 325, Local},
    {CMortar, u"干混抹灰砂浆", u"DP M10", u"吨", 320, Local},
    {CMortar, u"干混抹灰砂浆", u"DP M15", u"吨", 335, Local},
    {CMortar, u"干混地面砂浆", u"DS M20", u"吨", 345, Local},
    {CMortar, u"湿拌砌筑砂浆", u"WM M10", u"立方米", 380, Local},

    // Bricks and blocks
    {CBrick, u"烧结普通砖", u"240×115×53", u"块", 0.58, Local, u"千块", 0.001},
    {CBrick, u"烧结多孔砖", u"240×115×90", u"块", 0.95, Local, u"千块", 0.001},
    {CBrick, u"烧结页岩空心砖", u"240×190×115", u"块", 1.9, Local},
    {CBrick, u"混凝土实心砖", u"240×115×53", u"块", 0.48, Local, u"千块", 0.001},
    {CBlock, u"蒸压加气混凝土砌块", u"600×200×200 A3.5 B06", u"立方米", 270, Local},
    {CBlock, u"蒸压加气混凝土砌块", u"600×240×200 A3.5 B06", u"立方米", 270, Local},
    {CBlock, u"蒸压加气混凝土砌块", u"600×100×200 A3.5 B06", u"立方米", 285, Local},
    {CBlock, u"混凝土小型空心砌块", u"390×190×190 MU10", u"块", 3.2, Local},
    {CBlock, u"混凝土小型空心砌块", u"390×190×90 MU7.5", u"块", 2.6, Local},
    {CBlock, u"轻集料混凝土空心砌块", u"390×190×190 MU5", u"块", 3.0, Local},

    // Formwork and timber
    {CFormwork, u"覆膜胶合板", u"1830×915×12", u"张", 56, Turnover, u"平方米", 1.6745},
    {CFormwork, u"覆膜胶合板", u"1830×915×15", u"张", 68, Turnover, u"平方米", 1.6745},
    {CFormwork, u"覆膜胶合板", u"1830×915×18", u"张", 86, Turnover, u"平方米", 1.6745},
    {CFormwork, u"清水模板", u"1220×2440×15", u"张", 125, Turnover, u"平方米", 2.9768},
    {CFormwork, u"竹胶板", u"1220×2440×12", u"张", 95, Turnover, u"平方米", 2.9768},
    {CSquareTimber, u"木方", u"50×100×4000", u"立方米", 2300, Turnover, u"根", 50},
    {CSquareTimber, u"木方", u"40×90×4000", u"立方米", 2250, Turnover, u"根", 69.4},
    {CSquareTimber, u"木方", u"100×100×4000", u"立方米", 2350, Turnover, u"根", 25},
    {CSquareTimber, u"松木板材", u"25厚", u"立方米", 2100, Turnover},
    {CSquareTimber, u"方钢管", u"40×40×2.0", u"米", 11.5, Turnover, nullptr, 0, u"代替木方"},

    // Scaffolding and turnover items
    {CTubeCoupler, u"脚手架钢管", u"Φ48×3.5", u"米", 17.5, Turnover, u"吨", 0.00384},
    {CTubeCoupler, u"脚手架钢管", u"Φ48×3.0", u"米", 15.5, Turnover, u"吨", 0.00333},
    {CTubeCoupler, u"直角扣件", u"GB 15831 1.1kg", u"个", 6.2, Turnover},
    {CTubeCoupler, u"旋转扣件", u"GB 15831 1.25kg", u"个", 6.8, Turnover},
    {CTubeCoupler, u"对接扣件", u"GB 15831 1.6kg", u"个", 6.5, Turnover},
    {CTubeCoupler, u"可调顶托", u"T38×600", u"个", 16, Turnover},
    {CTubeCoupler, u"可调底座", u"T38×500", u"个", 14, Turnover},
    {CTubeCoupler, u"盘扣式脚手架立杆", u"Φ60×3.2×2000", u"根", 125, Turnover},
    {CTubeCoupler, u"钢制脚手板", u"250×3000×50", u"块", 48, Turnover},
    {CSafety, u"密目式安全立网", u"1.8×6m 2000目", u"张", 26, Turnover},
    {CSafety, u"安全平网", u"3×6m", u"张", 42, Turnover},
    {CSafety, u"安全帽", u"ABS V型", u"个", 25, General},
    {CSafety, u"安全带", u"双大钩 全身式", u"套", 95, General},

    // Waterproofing
    {CMembrane, u"SBS改性沥青防水卷材", u"Ⅰ型 PY PE PE 3mm", u"平方米", 21, General, u"卷", 0.1, u"每卷10平方米"},
    {CMembrane, u"SBS改性沥青防水卷材", u"Ⅰ型 PY PE PE 4mm", u"平方米", 26, General, u"卷", 0.1, u"每卷10平方米"},
    {CMembrane, u"SBS改性沥青防水卷材", u"Ⅱ型 PY PE PE 3mm", u"平方米", 25, General, u"卷", 0.1, u"每卷10平方米"},
    {CMembrane, u"SBS改性沥青防水卷材", u"Ⅱ型 PY PE PE 4mm", u"平方米", 31, General, u"卷", 0.1, u"每卷10平方米"},
    {CMembrane, u"自粘聚合物改性沥青防水卷材", u"N类 PE 1.5mm", u"平方米", 22, General, u"卷", 0.05, u"每卷20平方米"},
    {CMembrane, u"自粘聚合物改性沥青防水卷材", u"PY类 PE 3mm", u"平方米", 28, General, u"卷", 0.1, u"每卷10平方米"},
    {CMembrane, u"热塑性聚烯烃防水卷材", u"TPO H 1.5mm", u"平方米", 36, General},
    {CMembrane, u"高分子自粘胶膜防水卷材", u"P类 1.2mm", u"平方米", 40, General},
    {CCoating, u"聚合物水泥防水涂料", u"JS Ⅰ型", u"千克", 9.0, General},
    {CCoating, u"聚合物水泥防水涂料", u"JS Ⅱ型", u"千克", 10.5, General},
    {CCoating, u"聚氨酯防水涂料", u"单组分 Ⅰ型", u"千克", 17, General},
    {CCoating, u"非固化橡胶沥青防水涂料", u"桶装", u"千克", 13, General},
    {CCoating, u"水泥基渗透结晶型防水涂料", u"C型", u"千克", 11, General},
    {CCoating, u"基层处理剂", u"冷底子油", u"千克", 9, General},
    {CWaterstop, u"钢板止水带", u"300×3", u"米", 26, General},
    {CWaterstop, u"橡胶止水带", u"中埋式 300×8", u"米", 32, General},
    {CWaterstop, u"遇水膨胀止水条", u"20×30", u"米", 7.5, General},

    // Pipes, fittings and valves
    {CSupplyPipe, u"PPR给水管", u"dn20 PN2.0", u"米", 4.8, Electrical},
    {CSupplyPipe, u"PPR给水管", u"dn25 PN2.0", u"米", 7.2, Electrical},
    {CSupplyPipe, u"PPR给水管", u"dn32 PN2.0", u"米", 11.5, Electrical},
    {CSupplyPipe, u"PPR给水管", u"dn40 PN2.0", u"米", 17.8, Electrical},
    {CSupplyPipe, u"PPR给水管", u"dn50 PN2.0", u"米", 27.5, Electrical},
    {CSupplyPipe, u"PPR给水管", u"dn63 PN2.0", u"米", 42, Electrical},
    {CSupplyPipe, u"PE给水管", u"dn110×6.6 PN1.0", u"米", 38, Electrical},
    {CDrainPipe, u"PVC-U排水管", u"dn50×2.0", u"米", 7.8, Electrical},
    {CDrainPipe, u"PVC-U排水管", u"dn75×2.3", u"米", 12.5, Electrical},
    {CDrainPipe, u"PVC-U排水管", u"dn110×3.2", u"米", 21, Electrical},
    {CDrainPipe, u"PVC-U排水管", u"dn160×4.0", u"米", 40, Electrical},
    {CDrainPipe, u"PVC-U雨水管", u"dn110×3.2", u"米", 22, Electrical},
    {CDrainPipe, u"HDPE双壁波纹管", u"DN300 SN8", u"米", 85, Electrical},
    {CSteelPipe, u"镀锌焊接钢管", u"DN15", u"米", 11, Electrical},
    {CSteelPipe, u"镀锌焊接钢管", u"DN20", u"米", 14.5, Electrical},
    {CSteelPipe, u"镀锌焊接钢管", u"DN25", u"米", 21, Electrical},
    {CSteelPipe, u"镀锌焊接钢管", u"DN32", u"米", 27, Electrical},
    {CSteelPipe, u"镀锌焊接钢管", u"DN40", u"米", 32, Electrical},
    {CSteelPipe, u"镀锌焊接钢管", u"DN50", u"米", 42, Electrical},
    {CSteelPipe, u"镀锌焊接钢管", u"DN80", u"米", 68, Electrical},
    {CSteelPipe, u"镀锌焊接钢管", u"DN100", u"米", 92, Electrical},
    {CSteelPipe, u"焊接钢管", u"DN100", u"米", 78, Electrical},
    {CSteelPipe, u"无缝钢管", u"Φ108×4", u"米", 90, Electrical},
    {CFitting, u"PPR弯头", u"90° dn20", u"个", 1.2, Electrical},
    {CFitting, u"PPR弯头", u"90° dn25", u"个", 1.8, Electrical},
    {CFitting, u"PPR三通", u"dn20", u"个", 1.5, Electrical},
    {CFitting, u"PPR内丝直接", u"dn20×1/2\"", u"个", 8, Electrical},
    {CFitting, u"PVC-U弯头", u"90° dn110", u"个", 7.5, Electrical},
    {CFitting, u"PVC-U斜三通", u"dn110", u"个", 10.5, Electrical},
    {CFitting, u"PVC-U检查口", u"dn110", u"个", 12, Electrical},
    {CFitting, u"镀锌弯头", u"90° DN25", u"个", 4.5, Electrical},
    {CFitting, u"PPR截止阀", u"dn25", u"个", 38, Electrical},
    {CFitting, u"铜球阀", u"DN25 PN1.6", u"个", 55, Electrical},

    // Wire, cable and conduit
    {CWire, u"铜芯聚氯乙烯绝缘电线", u"BV 1.5mm²", u"米", 1.7, Electrical, u"卷", 0.01, u"每卷100米"},
    {CWire, u"铜芯聚氯乙烯绝缘电线", u"BV 2.5mm²", u"米", 2.7, Electrical, u"卷", 0.01, u"每卷100米"},
    {CWire, u"铜芯聚氯乙烯绝缘电线", u"BV 4mm²", u"米", 4.3, Electrical, u"卷", 0.01, u"每卷100米"},
    {CWire, u"铜芯聚氯乙烯绝缘电线", u"BV 6mm²", u"米", 6.3, Electrical, u"卷", 0.01, u"每卷100米"},
    {CWire, u"铜芯聚氯乙烯绝缘电线", u"BV 10mm²", u"米", 10.8, Electrical, u"卷", 0.01, u"每卷100米"},
    {CWire, u"铜芯聚氯乙烯绝缘软电线", u"BVR 2.5mm²", u"米", 2.9, Electrical, u"卷", 0.01, u"每卷100米"},
    {CWire, u"铜芯聚氯乙烯绝缘软电线", u"BVR 4mm²", u"米", 4.6, Electrical, u"卷", 0.01, u"每卷100米"},
    {CWire, u"聚氯乙烯护套软电线", u"RVV 3×1.5mm²", u"米", 5.6, Electrical},
    {CWire, u"聚氯乙烯护套软电线", u"RVV 3×2.5mm²", u"米", 8.6, Electrical},
    {CCable, u"交联聚乙烯绝缘电力电缆", u"YJV-0.6/1kV 3×4+2×2.5", u"米", 22, Electrical},
    {CCable, u"交联聚乙烯绝缘电力电缆", u"YJV-0.6/1kV 5×10", u"米", 50, Electrical},
    {CCable, u"交联聚乙烯绝缘电力电缆", u"YJV-0.6/1kV 4×25+1×16", u"米", 128, Electrical},
    {CCable, u"交联聚乙烯绝缘电力电缆", u"YJV-0.6/1kV 3×35+2×16", u"米", 160, Electrical},
    {CCable, u"交联聚乙烯绝缘电力电缆", u"YJV-0.6/1kV 4×70+1×35", u"米", 330, Electrical},
    {CCable, u"交联聚乙烯绝缘电力电缆", u"YJV-0.6/1kV 3×95+2×50", u"米", 445, Electrical},
    {CCable, u"交联聚乙烯绝缘钢带铠装电力电缆", u"YJV22-0.6/1kV 4×50+1×25", u"米", 285, Electrical},
    {CConduit, u"PVC电线管", u"Φ16 中型", u"米", 1.8, Electrical},
    {CConduit, u"PVC电线管", u"Φ20 中型", u"米", 2.4, Electrical},
    {CConduit, u"PVC电线管", u"Φ25 中型", u"米", 3.3, Electrical},
    {CConduit, u"JDG镀锌电线管", u"Φ20×1.6", u"米", 6.5, Electrical},
    {CConduit, u"JDG镀锌电线管", u"Φ25×1.6", u"米", 8.2, Electrical},
    {CConduit, u"PVC接线盒", u"86型", u"个", 1.2, Electrical},

    // Hardware and welding
    {CNail, u"圆钉", u"50mm", u"千克", 7.0, General},
    {CNail, u"圆钉", u"75mm", u"千克", 6.8, General},
    {CNail, u"圆钉", u"100mm", u"千克", 6.8, General},
    {CNail, u"水泥钢钉", u"40mm", u"千克", 12, General, u"盒", 1, u"每盒1千克"},
    {CBolt, u"对拉螺杆", u"M14×800 含螺母", u"套", 4.2, Turnover},
    {CBolt, u"三段式止水螺杆", u"M14", u"套", 6.5, General},
    {CBolt, u"膨胀螺栓", u"M8×80", u"套", 0.6, General},
    {CBolt, u"膨胀螺栓", u"M10×100", u"套", 0.9, General},
    {CBolt, u"膨胀螺栓", u"M12×120", u"套", 1.5, General},
    {CBolt, u"化学锚栓", u"M12×160", u"套", 6.5, General},
    {CBolt, u"六角头螺栓", u"M16×60 8.8级", u"套", 2.2, General},
    {CWelding, u"碳钢焊条", u"E4303 Φ3.2", u"千克", 8.2, General, u"盒", 0.2, u"每盒5千克"},
    {CWelding, u"碳钢焊条", u"E4303 Φ4.0", u"千克", 8.0, General, u"盒", 0.2, u"每盒5千克"},
    {CWelding, u"碳钢焊条", u"E5015 Φ3.2", u"千克", 11.5, General, u"盒", 0.2, u"每盒5千克"},
    {CWelding, u"碳钢焊条", u"E5015 Φ4.0", u"千克", 11.2, General, u"盒", 0.2, u"每盒5千克"},
    {CWelding, u"气体保护焊丝", u"ER50-6 Φ1.2", u"千克", 8.8, General},
    {CWelding, u"埋弧焊剂", u"HJ431", u"千克", 6.0, General, nullptr, 0, u"电渣压力焊用"},
    {CSundry, u"镀锌铁丝", u"8#", u"千克", 6.8, General},
    {CSundry, u"镀锌铁丝", u"12#", u"千克", 6.9, General},
    {CSundry, u"镀锌铁丝", u"18#", u"千克", 7.5, General},
    {CSundry, u"钢丝绳", u"6×19 Φ12", u"米", 6.5, General},
    {CSundry, u"钢筋直螺纹套筒", u"Φ20", u"个", 3.2, General},
    {CSundry, u"钢筋直螺纹套筒", u"Φ25", u"个", 4.8, General},
    {CSundry, u"钢筋直螺纹套筒", u"Φ28", u"个", 6.2, General},
    {CSundry, u"切割片", u"Φ400", u"片", 18, General},
    {CSundry, u"砂轮片", u"Φ100", u"片", 2.5, General},

    // Paint and putty
    {CPaint, u"醇酸防锈漆", u"铁红", u"千克", 16, General},
    {CPaint, u"醇酸调和漆", u"白色", u"千克", 18, General},
    {CPaint, u"内墙乳胶漆", u"白色", u"千克", 12, General, u"桶", 0.05, u"每桶20千克"},
    {CPaint, u"外墙弹性涂料", u"白色", u"千克", 22, General, u"桶", 0.05, u"每桶20千克"},
    {CPaint, u"耐水腻子粉", u"内墙用", u"千克", 1.2, General, u"袋", 0.05, u"每袋20千克"},
    {CPaint, u"界面剂", u"混凝土界面处理", u"千克", 3.5, General},
};
// clang-format on

double cents(double v)
{
    // Rounds to two decimals with std::round, which rounds halves away from zero. Example: 6.2 ×
    // 1.03 = 6.386; × 100 gives 638.6, which rounds to 639 and yields 6.39.
    return std::round(v * 100.0) / 100.0;
}

// Creates the table from its definition only when it is absent, so an existing table and its rows
// are left as they are.
void createIfMissing(Database& db, const QString& table)
{
    if (db.tableExists(table))
        return;
    const TableDef* def = findTable(table);
    // A table name with no definition is a programming error here; it aborts the caller's
    // transaction by throwing DbError.
    if (!def)
        throw DbError(u"数据表%1没有定义"_s.arg(table));
    // Runs the create statements of the database's own dialect for the definition.
    db.execScript(createStatements(db.dialect(), *def));
}

// True when the table already holds any row of template mbid. The table name is spliced into the
// SQL text while mbid is bound, so only fixed table names are passed in.
bool templateHasRows(Database& db, const QString& table, int mbid)
{
    return db.scalar(u"SELECT count(*) FROM %1 WHERE mbid = :mbid"_s.arg(table), {{u"mbid"_s, mbid}}).toInt() > 0;
}

} // namespace

// Builds the stcd rows in display order: each menu-bar item followed by its entries, then every
// tool-bar button. No database access; insertCommandRows writes the result.
std::vector<CommandRow> commandCatalogue()
{
    std::vector<CommandRow> out;
    // Running counter shared by every row, across menus and the tool bar alike.
    int sort = 0;
    // Builds one row from a layout item. State and note come from kCommandInfo, and every row gets
    // stlb 1.
    auto add = [&](const QString& key, int id, int id1, const QString& caption, const QString& band, bool tool) {
        const CommandInfo* info = commandInfo(key);
        CommandRow r;
        r.id = id;
        r.id1 = id1;
        r.mc = caption;
        // Tool-bar keys get the tool-key prefix, so a button's cd never equals the key of its twin
        // menu entry.
        r.cd = tool ? toolKeyPrefix() + key : key;
        r.note = info ? text(info->note) : QString();
        r.zt = info ? info->zt : kCommandOffered;
        r.fl = band;
        r.stlb = 1;
        // Ten steps apart: the first row gets 10, the second 20, and so on, leaving unused sort
        // values between neighbours.
        r.sortid = (++sort) * 10;
        out.push_back(r);
    };

    // Fetched once and scanned again for each menu and for the tool bar.
    const auto& entries = menuEntries();
    for (const MenuBarItem& menu : menuBarItems()) {
        // A menu-bar item is a top-level row: id1 0 and the menu-bar band as fl.
        add(menu.key, menu.id, 0, menu.caption, menuBarBand(), false);
        for (const MenuEntry& e : entries) {
            // An entry belongs to the menu whose band it shares. Separators and entries without a
            // key have no command, so they get no row.
            if (e.band == menu.band && !e.separator && !e.key.isEmpty())
                add(e.key, e.id, menu.id, e.caption, e.band, false);
        }
    }

    // Tool-bar buttons come after all menus, so their sortid values are the largest.
    const QString toolBar = toolBarBand();
    for (const MenuEntry& e : entries) {
        if (e.band != toolBar || e.separator || e.key.isEmpty())
            continue;
        // Example: for "tolrkd", twinOf gives "mifrkd", and the button row takes that entry's
        // caption. For a button without a twin, or whose twin is not found, the button keeps its
        // own caption.
        const MenuEntry* twin = findMenuEntry(twinOf(e.key));
        // The twin's menu is found through the twin's band. When no menu-bar item has that band,
        // the button gets id1 0 as well.
        const MenuBarItem* twinMenu = twin ? menuBarItemForBand(twin->band) : nullptr;
        add(e.key, e.id, twinMenu ? twinMenu->id : 0, twin ? twin->caption : e.caption, toolBar, true);
    }
    return out;
}

// Named reports get ids 1 to 23 in table order with 0 in their last two members. Menu reports get
// ids 101 to 103, -3 as their third member and their 1-based position as the fourth.
std::vector<ReportRow> reportCatalogue()
{
    std::vector<ReportRow> out;
    int id = 0;
    for (const char16_t* name : kNamedReports)
        out.push_back({++id, text(name), 0, 0});
    int sort = 0;
    for (const char16_t* name : kMenuReports) {
        ++sort;
        // Position 1 gives id 101 and position 3 gives id 103.
        out.push_back({kMenuReportFirstId + sort - 1, text(name), -3, sort});
    }
    return out;
}

int starterMaterialCount()
{
    // Counts materials only; the 41 categories and 5 classes are not included.
    return int(std::size(kMaterials));
}

// Names of the twelve top-level categories in table order, without the base offset or ids.
QStringList starterTopCategories()
{
    QStringList out;
    for (const CategoryRow& c : kCategories) {
        if (c.parent == -1)
            out << text(c.name);
    }
    return out;
}

// Adds the starter classes, category tree and materials to template mbid in one transaction,
// creating the three tables first if needed. It writes nothing when the template already owns rows
// in any of them, so a second call adds no duplicates. A template that only partly exists is not
// completed.
void writeStarterCatalogue(Database& db, int mbid)
{
    const QString material = u"material"_s;
    const QString materialx = u"materialx"_s;
    const QString stfl = u"stfl"_s;

    // Both exits commit explicitly. A throw from createIfMissing or a write leaves without
    // committing.
    Transaction tx(db);
    createIfMissing(db, material);
    createIfMissing(db, materialx);
    createIfMissing(db, stfl);
    if (templateHasRows(db, material, mbid) || templateHasRows(db, materialx, mbid) ||
        templateHasRows(db, stfl, mbid)) {
        // Committed rather than abandoned, so tables that were just created are kept even though
        // nothing else is written.
        tx.commit();
        return;
    }

    const QVariant mb = mbid;
    std::vector<QVariantMap> rows;
    // Class ids are shared by all templates (the steel class is 2 everywhere): a class id that
    // another template already uses is not written again.
    for (const ClassRow& c : kClasses) {
        // The check is by id only, whatever the mbid, so a class row keeps the mbid of the first
        // template that wrote it.
        if (db.scalar(u"SELECT count(*) FROM stfl WHERE id = :id"_s, {{u"id"_s, c.id}}).toInt() == 0)
            rows.push_back({{u"id"_s, c.id}, {u"mc"_s, text(c.name)}, {u"mbid"_s, mb}});
    }
    db.execMany(u"INSERT INTO stfl (id, mc, mbid) VALUES (:id, :mc, :mbid)"_s, rows);

    // Category ids are unique over all templates: continue after the largest one in use.
    const int base = db.scalar(u"SELECT max(%1) FROM material"_s.arg(db.dialect().textAsInteger(u"id"_s))).toInt();
    // Captures base by value; returns the offset id as text, matching how ids are stored.
    auto categoryId = [base](int c) { return QString::number(base + c); };

    rows.clear();
    for (const CategoryRow& c : kCategories) {
        // Children refer to their parent through the same offset, so the tree stays intact under
        // any base.
        rows.push_back({{u"id"_s, categoryId(c.id)},
                        {u"pid"_s, c.parent == -1 ? u"-1"_s : categoryId(c.parent)},
                        {u"name"_s, text(c.name)},
                        {u"mbid"_s, mb}});
    }
    db.execMany(u"INSERT INTO material (id, pid, name, mbid) VALUES (:id, :pid, :name, :mbid)"_s, rows);

    // Inserted in id order, so the last material added (largest pl) has the largest id.
    rows.clear();
    // Material ids restart at 1 on every call and are not offset by base, unlike the category ids.
    // Each material's pid is its offset category id.
    int id = 0;
    for (const MaterialRow& m : kMaterials) {
        // Without a conversion unit, hsdw and hsxs are written as typed NULLs rather than 0 or an
        // empty string.
        const bool converted = m.hsdw != nullptr;
        // Example for HPB300 Φ6 at 3880: dedj = 3880 × 0.95 = 3686.00 and nbdj = 3880 × 1.03 =
        // 3996.40.
        rows.push_back({{u"id"_s, QString::number(++id)},
                        {u"pid"_s, categoryId(m.category)},
                        {u"name"_s, text(m.name)},
                        {u"spec"_s, text(m.spec)},
                        {u"unit"_s, text(m.unit)},
                        {u"hsdw"_s, converted ? QVariant(text(m.hsdw)) : QVariant(QMetaType::fromType<QString>())},
                        {u"hsxs"_s, converted ? QVariant(m.hsxs) : QVariant(QMetaType::fromType<double>())},
                        {u"flbh"_s, m.cls},
                        {u"note"_s, m.note ? QVariant(text(m.note)) : QVariant(QMetaType::fromType<QString>())},
                        {u"price"_s, m.price},
                        {u"dedj"_s, cents(m.price * 0.95)},
                        {u"nbdj"_s, cents(m.price * 1.03)},
                        {u"mbid"_s, mb}});
    }
    db.execMany(u"INSERT INTO materialx (id, pid, name, spec, unit, hsdw, hsxs, flbh, note, price, dedj, nbdj, mbid) "
                u"VALUES (:id, :pid, :name, :spec, :unit, :hsdw, :hsxs, :flbh, :note, :price, :dedj, :nbdj, :mbid)"_s,
                rows);
    tx.commit();
}

// Writes commandCatalogue into stcd. With onlyMissing set, a command is skipped when a row with
// its id exists, whatever that row's caption, state or key, so existing rights settings are kept.
// Stale rows are never removed. No transaction is opened here.
void insertCommandRows(Database& db, bool onlyMissing)
{
    std::vector<QVariantMap> rows;
    for (const CommandRow& c : commandCatalogue()) {
        // One lookup per command. A returned row means the id is already present.
        if (onlyMissing && db.row(u"SELECT id FROM stcd WHERE id = :id"_s, {{u"id"_s, c.id}}))
            continue;
        rows.push_back({{u"id"_s, c.id},
                        {u"id1"_s, c.id1},
                        {u"mc"_s, c.mc},
                        {u"cd"_s, c.cd},
                        {u"note"_s, c.note},
                        {u"zt"_s, c.zt},
                        {u"fl"_s, c.fl},
                        {u"stlb"_s, c.stlb},
                        {u"sortid"_s, c.sortid}});
    }
    // All collected rows go in through one execMany call with named parameters.
    db.execMany(u"INSERT INTO stcd (id, id1, mc, cd, note, zt, fl, stlb, sortid) "
                "VALUES (:id, :id1, :mc, :cd, :note, :zt, :fl, :stlb, :sortid)"_s,
                rows);
}

} // namespace clgl
