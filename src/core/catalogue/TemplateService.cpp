/*
 * Manages templates. The mbfile registry in the main database names each template and its file,
 * kept relative to the session home, and TemplateFile opens that file as its own SQLite database.
 * In the file, material holds the category tree (pid links up to kRootCategory) and materialx
 * holds the materials, which may only be added under categories at kTemplateMaterialLevel. Each
 * change validates its input, checks the "mifmb" right, usually asks, then writes in its own
 * transaction. level and nextId give the depth and the ids those writes depend on.
 */
#include "catalogue/TemplateService.h"

#include "catalogue/MaterialPickerQuery.h"
#include "session/Rights.h"
#include "session/Session.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {
const QString kCommand = u"mifmb"_s;

TemplateEntry toEntry(const Row& r)
{
    return {r.value(u"mbid"_s).toInt(), r.value(u"mbmc"_s).toString(), r.value(u"path"_s).toString()};
}

TemplateMaterial toMaterial(const Row& r)
{
    TemplateMaterial m;
    m.id = r.value(u"id"_s).toString();
    m.pid = r.value(u"pid"_s).toString();
    m.name = r.value(u"name"_s).toString();
    m.unit = r.value(u"unit"_s).toString();
    m.spec = r.value(u"spec"_s).toString();
    m.price = r.value(u"price"_s);
    m.dedj = r.value(u"dedj"_s);
    m.nbdj = r.value(u"nbdj"_s);
    m.note = r.value(u"note"_s).toString();
    return m;
}

// Shared by materials, allMaterials and material, which append their own WHERE and ORDER BY.
const QString kMaterialSelect = u"SELECT id, pid, name, unit, spec, price, dedj, nbdj, note FROM materialx"_s;

double priceValue(const QString& text)
{
    return text.trimmed().isEmpty() ? 0.0 : text.trimmed().toDouble();
}
} // namespace

std::vector<TemplateEntry> templates(Database& db)
{
    std::vector<TemplateEntry> out;
    for (const Row& r : db.rows(u"SELECT mbid, mbmc, path FROM mbfile ORDER BY mbid"_s))
        out.push_back(toEntry(r));
    return out;
}

std::optional<TemplateEntry> templateById(Database& db, int mbid)
{
    const auto r = db.row(u"SELECT mbid, mbmc, path FROM mbfile WHERE mbid = :id"_s, {{u"id"_s, mbid}});
    if (!r)
        return std::nullopt;
    return toEntry(*r);
}

std::optional<QString> templateFileChoice(Session& s, const QString& chosenPath)
{
    // A relative choice is resolved against the home directory; an absolute one is taken as it
    // stands.
    const QFileInfo f(QDir(s.home).filePath(chosenPath));
    const QString home = QDir(s.home).canonicalPath();
    // Only a file directly in the home directory is accepted, compared by canonical paths; e.g.
    // "sub/a.db" is refused because its folder is home/sub.
    if (chosenPath.trimmed().isEmpty() || QDir(f.absolutePath()).canonicalPath() != home) {
        s.prompt.warn(u"路径错误,不能加载该模板"_s);
        return std::nullopt;
    }
    // Only the file name is returned, so a path kept from it stays relative to home.
    return f.fileName();
}

bool canChangeTemplate(Session& s, int mbid)
{
    const auto t = templateById(s.db, mbid);
    // An unknown id and the default template both refuse.
    return t && t->mbmc.trimmed() != kDefaultTemplateName;
}

namespace {
bool checkDialog(Session& s, const QString& name, const QString& file)
{
    if (name.trimmed().isEmpty()) {
        s.prompt.info(u"请输入模版名称"_s);
        return false;
    }
    if (file.trimmed().isEmpty()) {
        s.prompt.info(u"请选择模板文件"_s);
        return false;
    }
    return true;
}
} // namespace

std::optional<int> addTemplate(Session& s, const QString& name, const QString& file)
{
    const QString n = name.trimmed();
    if (!checkDialog(s, n, file))
        return std::nullopt;
    // Names are unique across mbfile, compared after trimming.
    if (s.db.row(u"SELECT mbid FROM mbfile WHERE mbmc = :n"_s, {{u"n"_s, n}})) {
        s.prompt.info(u"该模版名称已经存在."_s);
        return std::nullopt;
    }
    if (!checkqx(s, kCommand, u"new"_s) || !s.prompt.ask(n + u"\r\n"_s + u"确定要新建这个模版吗?"_s))
        return std::nullopt;
    Transaction tx(s.db);
    // The next mbid is the largest plus one, or 1 for an empty table, computed inside the
    // transaction that inserts it.
    const int id = s.db.scalar(u"SELECT coalesce(max(mbid), 0) + 1 FROM mbfile"_s).toInt();
    s.db.exec(u"INSERT INTO mbfile (mbid, mbmc, path) VALUES (:id, :n, :p)"_s,
              {{u"id"_s, id}, {u"n"_s, n}, {u"p"_s, file.trimmed()}});
    tx.commit();
    return id;
}

bool changeTemplate(Session& s, int mbid, const QString& name, const QString& file)
{
    const QString n = name.trimmed();
    if (!canChangeTemplate(s, mbid) || !checkDialog(s, n, file))
        return false;
    if (!checkqx(s, kCommand, u"edit"_s) || !s.prompt.ask(u"确定要修改该模版吗?"_s))
        return false;
    Transaction tx(s.db);
    // Only other templates count, so keeping a template's own name is allowed.
    if (s.db.row(u"SELECT mbid FROM mbfile WHERE mbmc = :n AND mbid <> :id"_s, {{u"n"_s, n}, {u"id"_s, mbid}})) {
        s.prompt.info(u"该模版名称已经存在."_s);
        return false;
    }
    s.db.exec(u"UPDATE mbfile SET mbmc = :n, path = :p WHERE mbid = :id"_s,
              {{u"n"_s, n}, {u"p"_s, file.trimmed()}, {u"id"_s, mbid}});
    tx.commit();
    return true;
}

bool deleteTemplate(Session& s, int mbid)
{
    const auto t = templateById(s.db, mbid);
    if (!t || !checkqx(s, kCommand, u"del"_s) || !s.prompt.ask(u"确定要删除"_s + t->mbmc + u"这个模版吗?"_s))
        return false;
    Transaction tx(s.db);
    // Only the registry row is removed; the template file is left where it is.
    s.db.exec(u"DELETE FROM mbfile WHERE mbid = :id"_s, {{u"id"_s, mbid}});
    tx.commit();
    return true;
}

// ---- the template file ----

TemplateFile::TemplateFile(std::unique_ptr<Database> db, QString path, int mbid)
    : m_db(std::move(db))
    , m_path(std::move(path))
    , m_mbid(mbid)
{
}

// The stored path is resolved against the session home; a template without a path gives nullptr.
std::unique_ptr<TemplateFile> TemplateFile::open(Session& s, int mbid)
{
    const auto t = templateById(s.db, mbid);
    if (!t || t->path.trimmed().isEmpty())
        return nullptr;
    return openPath(QDir(s.home).filePath(t->path.trimmed()), mbid);
}

std::unique_ptr<TemplateFile> TemplateFile::openPath(const QString& fullPath, int mbid)
{
    // Checked first so a missing file returns nullptr before Database::open is reached.
    if (!QFileInfo(fullPath).isFile())
        return nullptr;
    try {
        auto db = Database::open(ConnectionParams::sqlite(fullPath));
        // A file lacking either table is not taken as a template.
        if (!db->tableExists(u"material"_s) || !db->tableExists(u"materialx"_s))
            return nullptr;
        return std::unique_ptr<TemplateFile>(new TemplateFile(std::move(db), fullPath, mbid));
    } catch (const DbError&) {
        return nullptr;
    }
}

QString TemplateFile::nextId(const QString& table)
{
    // Ids in a file are whole numbers kept as text; the largest is found by casting in the query.
    const QVariant max = m_db->scalar(u"SELECT max(%1) FROM %2"_s.arg(m_db->dialect().textAsInteger(u"id"_s), table));
    // An empty table starts at "1"; a largest id of "12" gives "13".
    return max.isNull() ? u"1"_s : QString::number(max.toLongLong() + 1);
}

std::vector<CategoryNode> TemplateFile::categories(const QString& pid)
{
    std::vector<CategoryNode> out;
    for (const Row& r : m_db->rows(
             u"SELECT id, name FROM material WHERE pid = :p ORDER BY %1"_s.arg(numericOrder(m_db->dialect(), u"id"_s)),
             {{u"p"_s, pid.trimmed()}}))
        out.push_back({r.value(u"id"_s).toString(), r.value(u"name"_s).toString()});
    return out;
}

std::vector<TemplateMaterial> TemplateFile::materials(const QString& pid)
{
    std::vector<TemplateMaterial> out;
    for (const Row& r :
         m_db->rows(kMaterialSelect + u" WHERE pid = :p ORDER BY %1"_s.arg(numericOrder(m_db->dialect(), u"id"_s)),
                    {{u"p"_s, pid.trimmed()}}))
        out.push_back(toMaterial(r));
    return out;
}

std::vector<TemplateMaterial> TemplateFile::allMaterials()
{
    std::vector<TemplateMaterial> out;
    for (const Row& r : m_db->rows(kMaterialSelect + u" ORDER BY %1"_s.arg(numericOrder(m_db->dialect(), u"id"_s))))
        out.push_back(toMaterial(r));
    return out;
}

std::optional<TemplateMaterial> TemplateFile::material(const QString& id)
{
    const auto r = m_db->row(kMaterialSelect + u" WHERE id = :id"_s, {{u"id"_s, id.trimmed()}});
    if (!r)
        return std::nullopt;
    return toMaterial(*r);
}

std::optional<CategoryNode> TemplateFile::category(const QString& id)
{
    const auto r = m_db->row(u"SELECT id, name FROM material WHERE id = :id"_s, {{u"id"_s, id.trimmed()}});
    if (!r)
        return std::nullopt;
    return CategoryNode{r->value(u"id"_s).toString(), r->value(u"name"_s).toString()};
}

int TemplateFile::level(const QString& categoryId)
{
    QString cur = categoryId.trimmed();
    int level = 1;
    // The root itself is level 1, so a category whose pid is the root is level 2. An unknown id, a
    // broken parent link or more than 64 steps gives -1, which also stops a loop in the pid links.
    while (cur != kRootCategory) {
        const QVariant pid = m_db->scalar(u"SELECT pid FROM material WHERE id = :id"_s, {{u"id"_s, cur}});
        if (!pid.isValid() || ++level > 64)
            return -1;
        cur = pid.toString().trimmed();
    }
    return level;
}

QString TemplateFile::categoryPath(const QString& categoryId)
{
    QStringList names;
    QString cur = categoryId.trimmed();
    // Walks up from the leaf, so names are prepended; a missing row ends the walk with the part
    // found so far.
    while (cur != kRootCategory && names.size() < 64) {
        const auto r = m_db->row(u"SELECT pid, name FROM material WHERE id = :id"_s, {{u"id"_s, cur}});
        if (!r)
            break;
        names.prepend(r->value(u"name"_s).toString());
        cur = r->value(u"pid"_s).toString().trimmed();
    }
    names.prepend(kAllMaterialsText);
    // E.g. B under A under the root gives kAllMaterialsText, then "\A\B".
    return names.join(QLatin1Char('\\'));
}

std::optional<QString> TemplateFile::addCategory(Session& s, const QString& pid, const QString& name)
{
    const QString n = name.trimmed();
    if (n.isEmpty()) {
        s.prompt.info(u"请输入新建名称"_s);
        return std::nullopt;
    }
    const int parentLevel = level(pid);
    // The parent must sit above kTemplateMaterialLevel, so categories never go deeper than
    // materials belong. An unknown parent (level -1) refuses without a prompt.
    if (parentLevel < 1 || parentLevel >= kTemplateMaterialLevel || !checkqx(s, kCommand, u"new"_s))
        return std::nullopt;
    Transaction tx(*m_db);
    // Names are unique among siblings only; the same name may appear under another parent.
    if (m_db->row(u"SELECT id FROM material WHERE pid = :p AND name = :n"_s, {{u"p"_s, pid.trimmed()}, {u"n"_s, n}})) {
        s.prompt.info(u"该类别名称已在本类中存在"_s);
        return std::nullopt;
    }
    // Drawn inside the transaction so the max and the insert go together.
    const QString id = nextId(u"material"_s);
    m_db->exec(u"INSERT INTO material (id, pid, name, mbid) VALUES (:id, :p, :n, :mb)"_s,
               {{u"id"_s, id}, {u"p"_s, pid.trimmed()}, {u"n"_s, n}, {u"mb"_s, m_mbid}});
    tx.commit();
    return id;
}

bool TemplateFile::renameCategory(Session& s, const QString& id, const QString& name)
{
    const QString n = name.trimmed();
    const auto c = category(id);
    if (n.isEmpty() || !c)
        return false;
    // The sibling check needs the parent, read here because category returns only id and name.
    const QString pid = m_db->scalar(u"SELECT pid FROM material WHERE id = :id"_s, {{u"id"_s, c->id}}).toString();
    // The category's own name counts as taken, so an unchanged name leaves it as it is.
    if (m_db->row(u"SELECT id FROM material WHERE pid = :p AND name = :n"_s, {{u"p"_s, pid}, {u"n"_s, n}})) {
        s.prompt.info(u"该类别名称已在本类中存在"_s);
        return false;
    }
    if (!checkqx(s, kCommand, u"edit"_s))
        return false;
    Transaction tx(*m_db);
    // mbid is rewritten with this file's template id as well as the name.
    m_db->exec(u"UPDATE material SET name = :n, mbid = :mb WHERE id = :id"_s,
               {{u"n"_s, n}, {u"mb"_s, m_mbid}, {u"id"_s, c->id}});
    tx.commit();
    return true;
}

bool TemplateFile::deleteCategory(Session& s, const QString& id)
{
    const auto c = category(id);
    if (!c)
        return false;
    const QVariantMap b = {{u"id"_s, c->id}};
    // Both child categories and materials block the deletion, so only empty categories can go.
    if (m_db->row(u"SELECT id FROM material WHERE pid = :id"_s, b) ||
        m_db->row(u"SELECT id FROM materialx WHERE pid = :id"_s, b)) {
        s.prompt.info(u"该类别拥有下级内容,不能删除"_s);
        return false;
    }
    if (!checkqx(s, kCommand, u"del"_s) || !s.prompt.ask(u"确定要删除这个材料分类吗?"_s))
        return false;
    Transaction tx(*m_db);
    m_db->exec(u"DELETE FROM material WHERE id = :id"_s, b);
    tx.commit();
    return true;
}

bool TemplateFile::checkMaterialInput(Session& s, const TemplateMaterialInput& in)
{
    if (in.name.trimmed().isEmpty()) {
        s.prompt.info(u"请输入材料名称"_s);
        return false;
    }
    if (in.unit.trimmed().isEmpty()) {
        s.prompt.info(u"请输入材料单位"_s);
        return false;
    }
    return true;
}

QVariantMap TemplateFile::materialBinds(const TemplateMaterialInput& in)
{
    // A blank spec or note is stored as a single space rather than as empty text.
    auto orBlank = [](const QString& t) { return t.trimmed().isEmpty() ? u" "_s : t.trimmed(); };
    return {{u"n"_s, in.name.trimmed()},    {u"u"_s, in.unit.trimmed()},
            {u"s"_s, orBlank(in.spec)},     {u"pr"_s, priceValue(in.price)},
            {u"de"_s, priceValue(in.dedj)}, {u"nb"_s, priceValue(in.nbdj)},
            {u"note"_s, orBlank(in.note)},  {u"mb"_s, m_mbid}};
}

std::optional<QString> TemplateFile::addMaterial(Session& s, const QString& pid, const TemplateMaterialInput& in)
{
    if (!checkMaterialInput(s, in))
        return std::nullopt;
    // Materials may only be added directly under a category at kTemplateMaterialLevel; any other
    // or unknown pid returns nothing without a prompt.
    if (level(pid) != kTemplateMaterialLevel)
        return std::nullopt;
    // Names are unique within the category; spec is not part of the check.
    if (m_db->row(u"SELECT id FROM materialx WHERE pid = :p AND name = :n"_s,
                  {{u"p"_s, pid.trimmed()}, {u"n"_s, in.name.trimmed()}})) {
        s.prompt.info(u"该材料名称已经存在"_s);
        return std::nullopt;
    }
    if (!checkqx(s, kCommand, u"new"_s))
        return std::nullopt;
    Transaction tx(*m_db);
    const QString id = nextId(u"materialx"_s);
    QVariantMap b = materialBinds(in);
    b.insert(u"id"_s, id);
    b.insert(u"p"_s, pid.trimmed());
    m_db->exec(u"INSERT INTO materialx (id, pid, name, unit, spec, price, dedj, nbdj, note, mbid) "
               "VALUES (:id, :p, :n, :u, :s, :pr, :de, :nb, :note, :mb)"_s,
               b);
    tx.commit();
    return id;
}

bool TemplateFile::editMaterial(Session& s, const QString& id, const TemplateMaterialInput& in)
{
    const auto m = material(id);
    if (!m || !checkMaterialInput(s, in))
        return false;
    // Uses the material's stored category, and excludes the material itself so an unchanged name
    // passes.
    if (m_db->row(u"SELECT id FROM materialx WHERE pid = :p AND name = :n AND id <> :id"_s,
                  {{u"p"_s, m->pid}, {u"n"_s, in.name.trimmed()}, {u"id"_s, m->id}})) {
        s.prompt.info(u"该材料名称已经存在"_s);
        return false;
    }
    if (!checkqx(s, kCommand, u"edit"_s))
        return false;
    Transaction tx(*m_db);
    QVariantMap b = materialBinds(in);
    b.insert(u"id"_s, m->id);
    // Every input column is overwritten, so an empty price field resets the stored price to 0.
    m_db->exec(u"UPDATE materialx SET mbid = :mb, name = :n, unit = :u, spec = :s, price = :pr, "
               "dedj = :de, nbdj = :nb, note = :note WHERE id = :id"_s,
               b);
    tx.commit();
    return true;
}

bool TemplateFile::deleteMaterial(Session& s, const QString& id)
{
    const auto m = material(id);
    if (!m || !checkqx(s, kCommand, u"del"_s) || !s.prompt.ask(u"确定要删除这个材料吗?"_s))
        return false;
    Transaction tx(*m_db);
    m_db->exec(u"DELETE FROM materialx WHERE id = :id"_s, {{u"id"_s, m->id}});
    tx.commit();
    return true;
}

} // namespace clgl
