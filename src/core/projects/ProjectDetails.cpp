/*
 * Defines the project details form and saves it. detailFields is the fixed field list: its order
 * sets the order of the rows written at creation, its keys are the bl values stored in xmgcxx, and
 * its kinds decide how values are stored and read back. createProject and updateProject both run
 * checkDetails first, then the project right and command right, then write inside one Transaction.
 * Creation also registers the chosen template, imports its file when the catalogue lacks it, and
 * grants the creating operator rights on the new project. Keys named by isLockedAfterCreation are
 * set only at creation; an update takes them from the stored project.
 */
#include "projects/ProjectDetails.h"

#include "db/Database.h"
#include "projects/ProjectAccess.h"
#include "projects/TemplateImport.h"
#include "session/Numbering.h"
#include "session/Rights.h"
#include "session/Session.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
using K = DetailKind;

// Keys are converted as Latin-1, and captions and labels as UTF-8, because the table below passes
// Chinese text in plain char literals.
DetailField f(const char* key, const char* caption, const char* label, K kind, bool required = false, int maxLength = 0,
              QStringList choices = {})
{
    return {QString::fromLatin1(key), QString::fromUtf8(caption), QString::fromUtf8(label), kind, required, maxLength,
            std::move(choices)};
}

// Turns UTF-8 char literals into the choice lists of Choice fields.
QStringList list(std::initializer_list<const char*> items)
{
    QStringList out;
    for (auto i : items)
        out << QString::fromUtf8(i);
    return out;
}

// Builds a bind map from Latin-1 names, so the queries below can spell their parameters as plain
// literals.
QVariantMap bind(std::initializer_list<std::pair<const char*, QVariant>> items)
{
    QVariantMap m;
    for (const auto& [k, v] : items)
        m.insert(QString::fromLatin1(k), v);
    return m;
}

bool numeric(const QString& v)
{
    bool ok = false;
    v.toDouble(&ok);
    return ok;
}

// The checks every save runs first, in order; the prefix comes back normalised.
bool checkDetails(Session& s, ProjectDetails& d, DetailsOutcome& out)
{
    // The first failing check sets out.focus to the field to highlight and stops, so later checks
    // are not run.
    if (d.value(u"xmmc"_s).trimmed().isEmpty()) {
        s.prompt.info(u"请输入工程名称"_s);
        out.focus = u"xmmc"_s;
        return false;
    }
    if (!d.dates.value(u"kgrq"_s).isValid()) {
        s.prompt.info(u"请选择开工日期"_s);
        out.focus = u"kgrq"_s;
        return false;
    }
    for (const auto& [key, message] : {std::pair{"ds", "请正确输入栋数"}, std::pair{"cs", "请正确输入层数"}}) {
        const QString v = d.value(QString::fromLatin1(key));
        if (!v.isEmpty() && !numeric(v)) {
            s.prompt.info(QString::fromUtf8(message));
            out.focus = QString::fromLatin1(key);
            return false;
        }
    }
    // Both the warehouse name and a positive warehouse id are required. An id of 0, or text that
    // does not parse as a number, fails.
    if (d.value(u"ckmc"_s).trimmed().isEmpty() || d.value(u"ssck"_s).toInt() <= 0) {
        s.prompt.info(u"请选择所属仓库"_s);
        out.focus = u"ckmc"_s;
        return false;
    }
    // Example: " ab " normalises to 00AB. The padded form is written back, so every later step
    // stores it.
    const QString prefix = normalisedPrefix(d.value(u"djsb"_s));
    if (prefix.isEmpty()) {
        s.prompt.warn(u"请录入单据编号识别码"_s);
        out.focus = u"djsb"_s;
        return false;
    }
    d.text.insert(u"djsb"_s, prefix);
    for (const char* key : {"htje", "jsje", "sgys", "gcys"}) {
        const QString v = d.value(QString::fromLatin1(key));
        if (!v.isEmpty() && !numeric(v)) {
            s.prompt.warn(u"输入金额格式不正确"_s);
            out.focus = QString::fromLatin1(key);
            return false;
        }
    }
    return true;
}

// Gives the text stored in nr for a field: dates as dateText, the project name trimmed, and other
// text cut to maxLength. For example, a 60-character name keeps its first 50.
QString storedValue(const ProjectDetails& d, const DetailField& field)
{
    if (field.kind == K::Date)
        return dateText(d.dates.value(field.key));
    QString v = d.value(field.key);
    if (field.key == u"xmmc"_s)
        v = v.trimmed();
    if (field.maxLength > 0)
        v = v.left(field.maxLength);
    return v;
}

QString absolutePath(const Session& s, const QString& path)
{
    // Relative register paths are resolved against the session's home directory.
    return QDir(s.home).absoluteFilePath(path);
}

// The register row of the chosen template, added when the template is new; empty when refused.
std::optional<TemplateChoice> registeredTemplate(Session& s, const TemplateChoice& tpl)
{
    std::optional<Row> r;
    if (tpl.mbid.isEmpty()) {
        // A path inside home is stored relative to it; one whose relative form starts with .. is
        // stored absolute. With home /h, /h/tpl/a becomes tpl/a and /x/a stays /x/a.
        const QString file = QDir(s.home).relativeFilePath(QFileInfo(absolutePath(s, tpl.path)).absoluteFilePath());
        const QString stored = file.startsWith(u".."_s) ? QFileInfo(tpl.path).absoluteFilePath() : file;
        // Compares resolved absolute paths, so a template registered under either form is found
        // and reused.
        for (const Row& row : s.db.rows(u"SELECT mbid, mbmc, path FROM mbfile ORDER BY mbid"_s)) {
            if (QFileInfo(absolutePath(s, row.value(u"path"_s).toString())).absoluteFilePath() ==
                QFileInfo(absolutePath(s, tpl.path)).absoluteFilePath()) {
                r = row;
                break;
            }
        }
        if (!r) {
            // Without a typed name, the file's base name is used. A name already in the register
            // refuses the new entry.
            const QString name =
                tpl.mbmc.trimmed().isEmpty() ? QFileInfo(tpl.path).completeBaseName() : tpl.mbmc.trimmed();
            if (s.db.row(u"SELECT mbid FROM mbfile WHERE mbmc = :n"_s, bind({{"n", name}}))) {
                s.prompt.info(u"该模版名称已经存在."_s);
                return std::nullopt;
            }
            // The new register row is written inside the transaction createProject has open.
            const QString id = nextid(s.db, u"mbid"_s, u"mbfile"_s);
            s.db.exec(u"INSERT INTO mbfile (mbid, mbmc, path) VALUES (:id, :n, :p)"_s,
                      bind({{"id", id.toInt()}, {"n", name}, {"p", stored}}));
            return TemplateChoice{id, name, stored};
        }
    } else {
        // A given mbid is looked up as is; an unknown id gives nullopt.
        r = s.db.row(u"SELECT mbid, mbmc, path FROM mbfile WHERE mbid = :id"_s, bind({{"id", tpl.mbid.toInt()}}));
    }
    if (!r)
        return std::nullopt;
    return TemplateChoice{r->value(u"mbid"_s).toString(), r->value(u"mbmc"_s).toString(),
                          r->value(u"path"_s).toString()};
}

// Whether the operator's rights on the open project allow creating projects and editing details.
bool projectRightAllows(Session& s)
{
    // Account type 0, or no open project, skips the lookup.
    if (s.qslb == 0 || !s.projectOpen())
        return true;
    // Only the operator's first xmqx row for the open project (lowest id) counts. No row, or xjgc
    // -1, allows.
    const auto r = s.db.row(u"SELECT xjgc FROM xmqx WHERE zhid = :z AND xmid = :x ORDER BY id"_s,
                            bind({{"z", s.zhid.toInt()}, {"x", s.project.ssgc}}));
    if (!r || r->value(u"xjgc"_s).toInt() == -1)
        return true;
    s.prompt.info(kNoRightMessage);
    return false;
}
} // namespace

const std::vector<DetailField>& detailFields()
{
    // Built once on first use. The order here is the order of the detail rows, and so of their
    // sortid and id, at creation.
    static const std::vector<DetailField> fields = {
        f("xmmc", "项目名称", "项目名称：", K::Text, true, 50),
        f("jzmj", "建筑面积", "建筑面积：", K::Decimal),
        f("ds", "栋数", "栋数:", K::Digits),
        f("cs", "层数", "层数:", K::Digits),
        f("jsdd", "建设地点", "建设地点:", K::Text),
        f("sgdw", "施工单位", "施工单位:", K::Text),
        f("fzr", "负责人", "负责人:", K::Text),
        f("lxfc", "联系电话", "联系电话:", K::Text),
        f("dwzh", "单位帐号", "单位账号:", K::Text),
        f("sjdw", "设计单位", "设计单位:", K::Text),
        f("jldw", "监理单位", "监理单位:", K::Text),
        f("jsdw", "建设单位", "建设单位:", K::Text),
        f("htbh", "合同编号", "合同编号:", K::Text),
        f("htje", "合同金额", "合同金额:", K::Decimal),
        f("jsje", "决算金额", "决算金额:", K::Decimal),
        f("sgys", "施工预算", "施工预算:", K::Decimal),
        f("gcys", "工程预算", "工程预算:", K::Decimal),
        f("nbbh", "内部开工编号", "内部开工编号:", K::Text),
        f("note", "备注", "备注:", K::Text),
        f("ckmc", "所属仓库", "所属仓库：", K::Warehouse, true),
        f("ssck", "仓库ID", "", K::Warehouse, true),
        f("djsb", "单号识别", "工程单号识别码：", K::Prefix, true, 4),
        f("dw", "单位", "计量单位：", K::Choice, false, 0, list({"m", "㎡"})),
        f("gclx", "工程类型", "工程类型:", K::Choice, false, 0, list({"土建", "安装", "装饰", "园林", "其他"})),
        f("jglx", "建筑结构", "建筑结构:", K::Choice, false, 0,
          list({"框架", "砖混", "框剪", "厂房", "底框", "排架", "其他"})),
        f("zjlj", "自建联建", "自建或联建:", K::Choice, false, 0, list({"自建", "联建"})),
        f("mbmc", "模板名称", "所用模板：", K::Template, true),
        f("mbid", "模板ID", "", K::Template, true),
        f("kgrq", "开工日期", "开工日期：", K::Date, true),
        f("sgt", "施工图收到时间", "施工图收到时间:", K::Date),
        f("xkz", "施工许可证核发时间", "施工许可证核发时间:", K::Date),
        f("jgrq", "竣工日期", "预计竣工日期:", K::Date),
    };
    return fields;
}

const DetailField* detailField(const QString& key)
{
    for (const auto& fd : detailFields()) {
        // Returns a pointer into the static list, valid for the rest of the run; nullptr for an
        // unknown key.
        if (fd.key == key)
            return &fd;
    }
    return nullptr;
}

bool isLockedAfterCreation(const QString& key)
{
    static const QStringList locked = {u"ckmc"_s, u"ssck"_s, u"djsb"_s, u"mbmc"_s, u"mbid"_s};
    return locked.contains(key);
}

QString normalisedPrefix(const QString& typed)
{
    QString p = typed.trimmed().toUpper();
    // More than four characters gives empty; an empty input stays empty.
    if (p.isEmpty() || p.size() > 4)
        return p.size() > 4 ? QString() : p;
    for (const QChar c : p) {
        // Any space, dot or non-ASCII character refuses the prefix.
        if (c.isSpace() || c == u'.' || c.unicode() > 0x7f)
            return {};
    }
    // Short prefixes are left-padded with zeros: "7" becomes "0007".
    return p.rightJustified(4, u'0');
}

QString dateText(const QDate& d)
{
    // Uses the same yyyy-M-d format that loadProjectDetails parses, with month and day unpadded.
    // An invalid date gives empty text.
    return d.isValid() ? d.toString(u"yyyy-M-d"_s) : QString();
}

std::vector<TemplateChoice> listTemplates(Database& db)
{
    std::vector<TemplateChoice> out;
    for (const Row& r : db.rows(u"SELECT mbmc, mbid, path FROM mbfile ORDER BY mbid"_s))
        out.push_back({r.value(u"mbid"_s).toString(), r.value(u"mbmc"_s).toString(), r.value(u"path"_s).toString()});
    return out;
}

ProjectDetails loadProjectDetails(Database& db, int xmid)
{
    ProjectDetails d;
    // The header row (id1 0) is excluded, so only detail rows are read, in id order.
    const auto rows = db.rows(u"SELECT xmgcxx.bl, xmgcxx.nr FROM xmsy INNER JOIN xmgcxx ON xmsy.xmid = "
                              "xmgcxx.xmid WHERE xmsy.xmid = :x AND xmgcxx.id1 <> 0 ORDER BY xmgcxx.id"_s,
                              bind({{"x", xmid}}));
    for (const Row& r : rows) {
        const QString key = r.value(u"bl"_s).toString();
        const QString v = r.value(u"nr"_s).toString();
        const DetailField* fd = detailField(key);
        // Unknown keys are ignored, and the first row of a key wins, so a duplicated key keeps its
        // earliest value.
        if (!fd || d.text.contains(key) || d.dates.contains(key))
            continue;
        if (fd->kind == K::Date)
            d.dates.insert(key, QDate::fromString(v, u"yyyy-M-d"_s));
        else
            d.text.insert(key, v);
    }
    return d;
}

DetailsOutcome createProject(Session& s, ProjectDetails d, const TemplateChoice& tpl, const ProgressFn& progress)
{
    DetailsOutcome out;
    // Validation runs before the right checks, so form errors are reported even to an operator who
    // lacks the right.
    if (!checkDetails(s, d, out))
        return out;
    if (!projectRightAllows(s) || !mayChange(s, keys::kNewProject, u"new"_s))
        return out;
    const QString name = storedValue(d, *detailField(u"xmmc"_s));
    const QString prefix = d.value(u"djsb"_s);

    Transaction tx(s.db);
    // The duplicate checks run inside the transaction. The name is compared after trimming and the
    // prefix after normalising.
    if (s.db.row(u"SELECT xmid FROM xmb WHERE xmmc = :n"_s, bind({{"n", name}}))) {
        s.prompt.info(u"其他工程已经存在完全相同的工程名称,请换个工程名称."_s);
        out.focus = u"xmmc"_s;
        return out;
    }
    // The prefix must be unique across every project's djsb detail rows.
    if (s.db.row(u"SELECT id FROM xmgcxx WHERE bl = 'djsb' AND nr = :p"_s, bind({{"p", prefix}}))) {
        s.prompt.info(u"其他工程已经存在完全相同的单据编号,请换个编号重试."_s);
        out.focus = u"djsb"_s;
        return out;
    }
    // A template must be given either by register id or by file path.
    if (tpl.mbid.isEmpty() && tpl.path.isEmpty()) {
        s.prompt.info(u"请选择所用模板"_s);
        out.focus = u"mbmc"_s;
        return out;
    }
    const auto chosen = registeredTemplate(s, tpl);
    if (!chosen) {
        out.focus = u"mbmc"_s;
        return out;
    }
    const int mbid = chosen->mbid.toInt();
    // The file matters only when the catalogue does not yet hold this template; otherwise it is
    // neither checked nor read.
    const bool needsImport = !templateInCatalogue(s.db, mbid);
    const QString file = absolutePath(s, chosen->path);
    if (needsImport && !isTemplateFile(file)) {
        s.prompt.warn(u"模板文件无法打开:"_s + QDir::toNativeSeparators(file));
        out.focus = u"mbmc"_s;
        return out;
    }
    // The stored template fields come from the register row, not from what the caller passed.
    d.text.insert(u"mbmc"_s, chosen->mbmc);
    d.text.insert(u"mbid"_s, chosen->mbid);

    const int xmid = nextid(s.db, u"xmid"_s, u"xmb"_s).toInt();
    s.db.exec(u"INSERT INTO xmb (xmid, xmmc, noid, id1, sortid, fwid) VALUES (:x, :n, 0, 0, 1, 1)"_s,
              bind({{"x", xmid}, {"n", name}}));
    // The header row takes headerId. Detail rows take headerId+1 onward in field order and carry
    // headerId in id1, which is how the load and update queries tell them from the header.
    const int headerId = nextid(s.db, u"id"_s, u"xmgcxx"_s).toInt();
    // sortid continues from the table's next value: the header takes it, and each detail row takes
    // the one after.
    int sortid = nextid(s.db, u"sortid"_s, u"xmgcxx"_s).toInt();
    s.db.exec(u"INSERT INTO xmgcxx (xmid, id, id1, mc, bl, nr, sortid, lb) VALUES (:x, :id, 0, :mc, '', '', "
              ":s, 0)"_s,
              bind({{"x", xmid}, {"id", headerId}, {"mc", name}, {"s", sortid}}));
    std::vector<QVariantMap> rows;
    int id = headerId;
    for (const DetailField& fd : detailFields()) {
        rows.push_back(bind({{"x", xmid},
                             {"bl", fd.key},
                             {"nr", storedValue(d, fd)},
                             {"mc", fd.caption},
                             {"s", ++sortid},
                             {"id", ++id},
                             {"h", headerId}}));
    }
    s.db.execMany(u"INSERT INTO xmgcxx (xmid, bl, nr, mc, sortid, id, lb, id1) VALUES (:x, :bl, :nr, :mc, "
                  ":s, :id, 0, :h)"_s,
                  rows);
    // Links the project to its warehouse; refuseProjectAccess checks other warehouses against this
    // table.
    s.db.exec(u"INSERT INTO xmsy (xmid, ckid) VALUES (:x, :k)"_s,
              bind({{"x", xmid}, {"k", d.value(u"ssck"_s).toInt()}}));
    // The import goes through the same database handle while the transaction is still open.
    if (needsImport) {
        if (!importTemplateFile(s.db, file, mbid, progress)) {
            s.prompt.warn(u"模板文件无法打开:"_s + QDir::toNativeSeparators(file));
            return out; // rolled back
        }
        out.imported = true;
    }
    // Non-zero account types get an xmqx row for the new project, with -1 in xjgc, xgdj and cwgn.
    // It is sorted after the project's existing rows, or given 1 when there are none.
    // projectRightAllows treats xjgc -1 as allowed.
    if (s.qslb != 0) {
        const QString sort =
            s.db.scalar(u"SELECT max(sortid) FROM xmqx WHERE xmid = :x"_s, bind({{"x", xmid}})).toString();
        s.db.exec(u"INSERT INTO xmqx (id, xmid, zhid, zh, xjgc, xgdj, cwgn, sortid, fwid) VALUES (:id, :x, :z, "
                  ":zh, -1, -1, -1, :s, 1)"_s,
                  bind({{"id", nextid(s.db, u"id"_s, u"xmqx"_s).toInt()},
                        {"x", xmid},
                        {"z", s.zhid.toInt()},
                        {"zh", s.zh},
                        {"s", sort.isEmpty() ? 1 : sort.toInt() + 1}}));
    }
    tx.commit();
    out.saved = true;
    out.xmid = xmid;
    // The follow-up question depends on the account type; the answer is only reported in the
    // outcome.
    if (s.qslb != 0)
        out.openNow = s.prompt.ask(u"新建工程成功,现在就打开该项工程吗?"_s);
    else
        out.configureOperators = s.prompt.ask(u"工程新建成功,现在要为该工程配置操作员吗?"_s);
    return out;
}

DetailsOutcome updateProject(Session& s, int xmid, ProjectDetails d)
{
    DetailsOutcome out;
    // The fixed values come from the project itself, whatever the caller passed.
    const ProjectDetails saved = loadProjectDetails(s.db, xmid);
    for (const DetailField& fd : detailFields()) {
        if (isLockedAfterCreation(fd.key))
            d.text.insert(fd.key, saved.value(fd.key));
    }
    if (!checkDetails(s, d, out))
        return out;
    if (!projectRightAllows(s) || !mayChange(s, keys::kProjectDetails, u"edit"_s))
        return out;
    const QString name = storedValue(d, *detailField(u"xmmc"_s));

    Transaction tx(s.db);
    // The name may match this project's own row but no other.
    if (s.db.row(u"SELECT xmid FROM xmb WHERE xmid <> :x AND xmmc = :n"_s, bind({{"x", xmid}, {"n", name}}))) {
        s.prompt.warn(u"其他工程已经存在完全相同的工程名称."_s);
        out.focus = u"xmmc"_s;
        return out;
    }
    s.db.exec(u"UPDATE xmb SET xmmc = :n WHERE xmid = :x"_s, bind({{"x", xmid}, {"n", name}}));
    // The header row (id1 0) carries the project name in mc, so it is renamed too.
    s.db.exec(u"UPDATE xmgcxx SET mc = :n WHERE xmid = :x AND id1 = 0"_s, bind({{"x", xmid}, {"n", name}}));
    std::vector<QVariantMap> rows;
    for (const DetailField& fd : detailFields()) {
        if (!isLockedAfterCreation(fd.key))
            rows.push_back(bind({{"x", xmid}, {"bl", fd.key}, {"nr", storedValue(d, fd)}}));
    }
    // Only non-locked fields are written, and only into existing detail rows. A field without a
    // stored row is not added.
    s.db.execMany(u"UPDATE xmgcxx SET nr = :nr WHERE xmid = :x AND bl = :bl AND id1 <> 0"_s, rows);
    tx.commit();
    out.saved = true;
    out.xmid = xmid;
    s.prompt.info(u"工程信息修改成功 "_s);
    // The session's cached name and prefix are refreshed only when the edited project is the open
    // one.
    if (s.qslb != 0 && s.project.ssgc == xmid) {
        s.project.name = name;
        s.project.djsb = d.value(u"djsb"_s);
    }
    return out;
}

} // namespace clgl
