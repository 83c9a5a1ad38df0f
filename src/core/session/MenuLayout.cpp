// The fixed layout of the main window's menu bar, bands, tool bar and status band.
#include "session/MenuLayout.h"

#include <QHash>

namespace clgl {

using namespace Qt::StringLiterals;

namespace {

// One menu of the menu bar: command key, id, caption and the band it opens. The literals become
// QStrings in menuBarItems.
struct BarRow {
    const char* key;
    int id;
    const char16_t* caption;
    const char* band;
};

// The menu bar, left to right.
constexpr BarRow kBar[] = {
    {"mnufile", 33, u"文件", "popfile"},      {"mnufile9", 124, u"材料计划管理", "pop9"},
    {"mnufile2", 40, u"单据操作", "pop2"},    {"mnufile7", 94, u"材料租借管理", "pop7"},
    {"mnufile3", 39, u"库存操作", "pop3"},    {"mnufile10", 128, u"财务处理", "pop10"},
    {"munview", 136, u"报表输出", "popview"}, {"mnufile4", 44, u"数据维护", "pop4"},
    {"mnufile5", 50, u"其他设置", "pop5"},    {"mnufile6", 67, u"管理员功能", "pop6"},
    {"mnufile8", 96, u"帮助", "pop8"},
};

// A row with a null caption is a separator (key may be empty); button is for the tool bar only.
struct ToolRow {
    const char* band;
    const char* key;
    int id;
    const char16_t* caption;
    // Defaults to null, so a row gets button text different from its caption only when it names
    // one.
    const char16_t* button = nullptr;
};

// Rows run band by band in menu-bar order, then the tool bar. Row order becomes the index into
// menuEntries(), and MenuState::tools is indexed the same way, so inserting or moving a row shifts
// every later index. Ids repeat across bands (46 is both "p2ig1" in pop2 and a separator in pop4),
// so an id means something only together with its band.
constexpr ToolRow kTools[] = {
    {"popfile", "mifnew", 1, u"新建工程"},
    {"popfile", "mifopen", 2, u"打开工程"},
    {"popfile", "", 73, nullptr},
    {"popfile", "mifsave", 3, u"项目信息"},
    {"popfile", "mifgl", 145, u"工程概览"},
    {"popfile", "", 74, nullptr},
    {"popfile", "mifsaveas", 4, u"数据备份"},
    {"popfile", "", 75, nullptr},
    {"popfile", "mifexit", 6, u"退出系统"},

    {"pop9", "mifysjh", 119, u"材料预算计划"},
    {"pop9", "mifcgjh", 120, u"材料采购计划"},
    {"pop9", "mifjh", 82, u"材料库存计划"},
    {"pop9", "", 122, nullptr},
    {"pop9", "mifyscx", 126, u"材料预算执行追踪"},

    {"pop2", "mifrkd", 34, u"材料入库单"},
    {"pop2", "mifckd", 35, u"领料出库单"},
    {"pop2", "miffkd", 36, u"返料归库单"},
    {"pop2", "", 89, nullptr},
    {"pop2", "mifdb", 83, u"材料调拨单"},
    {"pop2", "mifth", 90, u"材料退货单"},
    {"pop2", "p2ig1", 46, nullptr},
    {"pop2", "mifdyd", 138, u"材料点验单"},
    {"pop2", "mifflqd", 140, u"材料发料单"},
    {"pop2", "mifdlgc", 141, u"钢材类材料到料记录"},
    {"pop2", "mifdljl", 142, u"非钢材类材料到料记录"},
    {"pop2", "mifdtmx", 143, u"材料动态明细表"},
    {"pop2", "p2ig2", 139, nullptr},
    {"pop2", "mifcd", 37, u"单据查询/修改"},

    {"pop7", "mifzld", 91, u"材料租赁"},
    {"pop7", "mifghd", 92, u"租赁归还"},
    {"pop7", "", 108, nullptr},
    {"pop7", "mifczl", 109, u"租赁情况查询"},

    {"pop3", "mifckc", 38, u"查询库存/流水帐"},
    {"pop3", "", 116, nullptr},
    {"pop3", "mifpd", 118, u"仓库盘点"},
    {"pop3", "mifclsy", 117, u"查材料使用情况"},

    {"pop10", "mifdz", 127, u"供应商对账查询"},
    {"pop10", "mifqk", 131, u"欠款支付"},

    // "popview" has no fixed entries.

    {"pop4", "mifcl", 41, u"材料库维护"},
    {"pop4", "miffl", 134, u"设置材料分类"},
    {"pop4", "mifpb", 130, u"材料配比"},
    {"pop4", "", 46, nullptr},
    {"pop4", "mifgys", 42, u"供应商维护"},
    {"pop4", "", 45, nullptr},
    {"pop4", "mifdep", 135, u"项目部门维护"},
    {"pop4", "mifbm", 43, u"项目员工维护"},

    {"pop5", "mifgmm", 47, u"修改个人密码"},

    {"pop6", "mifck", 60, u"仓库管理"},
    {"pop6", "mifzhlx", 132, u"帐号类型及菜单权限设置"},
    {"pop6", "", 77, nullptr},
    {"pop6", "mifczy", 48, u"操作员管理"},
    {"pop6", "", 68, nullptr},
    {"pop6", "mifmb", 76, u"模板编辑处理"},
    {"pop6", "", 78, nullptr},
    {"pop6", "mifzcx", 61, u"查询所有仓库信息"},
    {"pop6", "mifrz", 146, u"操作日志"},

    {"pop8", "tolsp1", 102, u"视频教程1"},
    {"pop8", "tolsp2", 103, u"视频教程2"},
    {"pop8", "tolsp3", 104, u"视频教程3"},
    {"pop8", "tolsp4", 105, u"视频教程4"},
    {"pop8", "", 107, nullptr},
    {"pop8", "mifhelp", 110, u"软件使用帮助"},
    {"pop8", "", 111, nullptr},
    {"pop8", "mifurl", 112, u"访问青杉官方网站"},
    {"pop8", "mifabo", 115, u"关于青杉软件"},

    // Tool bar: caption, then the button text where it differs.
    {"tolbar", "tolopen", 19, u"打开工程"},
    {"tolbar", "", 54, nullptr},
    {"tolbar", "tolrkd", 20, u"入库", u"入库单"},
    {"tolbar", "", 55, nullptr},
    {"tolbar", "tolckd", 21, u"出库", u"领料单"},
    {"tolbar", "", 56, nullptr},
    {"tolbar", "tolfkd", 22, u"返库", u"返库单"},
    {"tolbar", "", 57, nullptr},
    {"tolbar", "tolcdj", 51, u"查单据"},
    {"tolbar", "", 58, nullptr},
    {"tolbar", "tolckc", 52, u"查库存"},
    {"tolbar", "", 59, nullptr},
    {"tolbar", "Tolpri", 86, u"打印预览"},
    {"tolbar", "toltel", 144, u"在线客服"},
    {"tolbar", "", 88, nullptr},
    {"tolbar", "tolexit", 53, u"退出系统", u"退出"},
};

// A null pointer gives an empty QString, which is the caption of every separator.
QString text(const char16_t* s)
{
    return s ? QString::fromUtf16(s) : QString();
}

// Makes one entry per kTools row, in table order, and appends the status tool last. That last
// entry is the "+ 1" in reserve.
std::vector<MenuEntry> buildEntries()
{
    std::vector<MenuEntry> out;
    out.reserve(std::size(kTools) + 1);
    const QString toolBar = toolBarBand();
    for (const ToolRow& t : kTools) {
        MenuEntry e;
        e.key = QString::fromLatin1(t.key);
        e.id = t.id;
        e.band = QString::fromLatin1(t.band);
        // The separator flag depends only on a null caption, so "p2ig1" and "p2ig2" are separators
        // even though they have keys.
        e.separator = t.caption == nullptr;
        e.caption = text(t.caption);
        // "tolrkd" gets "入库单" and "tolopen" falls back to its caption "打开工程". Menu entries and
        // tool-bar separators keep an empty buttonText.
        if (!e.separator && e.band == toolBar)
            e.buttonText = t.button ? text(t.button) : e.caption;
        out.push_back(e);
    }
    // The information area of the status band: a tool without a command.
    MenuEntry status;
    status.id = statusToolId();
    status.band = statusBand();
    out.push_back(status);
    return out;
}

} // namespace

QString menuBarBand()
{
    return u"barmenu"_s;
}

QString toolBarBand()
{
    return u"tolbar"_s;
}

QString toolKeyPrefix()
{
    return u"tool"_s;
}

QString statusBand()
{
    return u"Band9"_s;
}

int statusToolId()
{
    return 79;
}

QString reportMenuBand()
{
    return u"popview"_s;
}

const std::vector<MenuBarItem>& menuBarItems()
{
    // The vector is built once, on the first call, and never changes afterwards, so returned
    // references and pointers into it stay valid.
    static const std::vector<MenuBarItem> items = [] {
        std::vector<MenuBarItem> v;
        for (const BarRow& b : kBar)
            v.push_back({QString::fromLatin1(b.key), b.id, QString::fromUtf16(b.caption), QString::fromLatin1(b.band)});
        return v;
    }();
    return items;
}

const std::vector<MenuEntry>& menuEntries()
{
    // findMenuEntry and MenuState keep pointers and indexes into this vector, which is built once
    // and never changes afterwards.
    static const std::vector<MenuEntry> entries = buildEntries();
    return entries;
}

const MenuEntry* findMenuEntry(const QString& key)
{
    // Indexes every entry that has a key, including keyed separators. If a key appeared twice,
    // insert would keep the later entry.
    static const QHash<QString, const MenuEntry*> byKey = [] {
        QHash<QString, const MenuEntry*> h;
        for (const MenuEntry& e : menuEntries()) {
            if (!e.key.isEmpty())
                h.insert(e.key, &e);
        }
        return h;
    }();
    // An empty key is never inserted. The guard answers nullptr for it without a lookup.
    return key.isEmpty() ? nullptr : byKey.value(key, nullptr);
}

const MenuBarItem* findMenuBarItem(const QString& key)
{
    for (const MenuBarItem& m : menuBarItems()) {
        if (m.key == key)
            return &m;
    }
    return nullptr;
}

const MenuBarItem* menuBarItemForBand(const QString& band)
{
    // "tolbar", "Band9" and any unknown band fall through to nullptr.
    for (const MenuBarItem& m : menuBarItems()) {
        if (m.band == band)
            return &m;
    }
    return nullptr;
}

} // namespace clgl
