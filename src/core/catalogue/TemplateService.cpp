#include "catalogue/TemplateService.h"

#include "catalogue/MaterialPickerQuery.h"
#include "session/Rights.h"
#include "session/Session.h"

#include <QDir>
#include <QFileInfo>

namespace clgl {

namespace {
const QString kCommand = QStringLiteral("mifmb");

TemplateEntry toEntry(const Row& r)
{
    return {r.value(QStringLiteral("mbid")).toInt(), r.value(QStringLiteral("mbmc")).toString(),
            r.value(QStringLiteral("path")).toString()};
}

TemplateMaterial toMaterial(const Row& r)
{
    TemplateMaterial m;
    m.id = r.value(QStringLiteral("id")).toString();
    m.pid = r.value(QStringLiteral("pid")).toString();
    m.name = r.value(QStringLiteral("name")).toString();
    m.unit = r.value(QStringLiteral("unit")).toString();
    m.spec = r.value(QStringLiteral("spec")).toString();
    m.price = r.value(QStringLiteral("price"));
    m.dedj = r.value(QStringLiteral("dedj"));
    m.nbdj = r.value(QStringLiteral("nbdj"));
    m.note = r.value(QStringLiteral("note")).toString();
    return m;
}

const QString kMaterialSelect =
    QStringLiteral("SELECT id, pid, name, unit, spec, price, dedj, nbdj, note FROM materialx");

double priceValue(const QString& text)
{
    return text.trimmed().isEmpty() ? 0.0 : text.trimmed().toDouble();
}
} // namespace

std::vector<TemplateEntry> templates(Database& db)
{
    std::vector<TemplateEntry> out;
    for (const Row& r : db.rows(QStringLiteral("SELECT mbid, mbmc, path FROM mbfile ORDER BY mbid")))
        out.push_back(toEntry(r));
    return out;
}

std::optional<TemplateEntry> templateById(Database& db, int mbid)
{
    const auto r =
        db.row(QStringLiteral("SELECT mbid, mbmc, path FROM mbfile WHERE mbid = :id"), {{QStringLiteral("id"), mbid}});
    if (!r)
        return std::nullopt;
    return toEntry(*r);
}

std::optional<QString> templateFileChoice(Session& s, const QString& chosenPath)
{
    const QFileInfo f(QDir(s.home).filePath(chosenPath));
    const QString home = QDir(s.home).canonicalPath();
    if (chosenPath.trimmed().isEmpty() || QDir(f.absolutePath()).canonicalPath() != home) {
        s.prompt.warn(QStringLiteral("路径错误,不能加载该模板"));
        return std::nullopt;
    }
    return f.fileName();
}

bool canChangeTemplate(Session& s, int mbid)
{
    const auto t = templateById(s.db, mbid);
    return t && t->mbmc.trimmed() != kDefaultTemplateName;
}

namespace {
bool checkDialog(Session& s, const QString& name, const QString& file)
{
    if (name.trimmed().isEmpty()) {
        s.prompt.info(QStringLiteral("请输入模版名称"));
        return false;
    }
    if (file.trimmed().isEmpty()) {
        s.prompt.info(QStringLiteral("请选择模板文件"));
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
    if (s.db.row(QStringLiteral("SELECT mbid FROM mbfile WHERE mbmc = :n"), {{QStringLiteral("n"), n}})) {
        s.prompt.info(QStringLiteral("该模版名称已经存在."));
        return std::nullopt;
    }
    if (!checkqx(s, kCommand, QStringLiteral("new")) ||
        !s.prompt.ask(n + QStringLiteral("\r\n") + QStringLiteral("确定要新建这个模版吗?")))
        return std::nullopt;
    Transaction tx(s.db);
    const int id = s.db.scalar(QStringLiteral("SELECT coalesce(max(mbid), 0) + 1 FROM mbfile")).toInt();
    s.db.exec(QStringLiteral("INSERT INTO mbfile (mbid, mbmc, path) VALUES (:id, :n, :p)"),
              {{QStringLiteral("id"), id}, {QStringLiteral("n"), n}, {QStringLiteral("p"), file.trimmed()}});
    tx.commit();
    return id;
}

bool changeTemplate(Session& s, int mbid, const QString& name, const QString& file)
{
    const QString n = name.trimmed();
    if (!canChangeTemplate(s, mbid) || !checkDialog(s, n, file))
        return false;
    if (!checkqx(s, kCommand, QStringLiteral("edit")) || !s.prompt.ask(QStringLiteral("确定要修改该模版吗?")))
        return false;
    Transaction tx(s.db);
    if (s.db.row(QStringLiteral("SELECT mbid FROM mbfile WHERE mbmc = :n AND mbid <> :id"),
                 {{QStringLiteral("n"), n}, {QStringLiteral("id"), mbid}})) {
        s.prompt.info(QStringLiteral("该模版名称已经存在."));
        return false;
    }
    s.db.exec(QStringLiteral("UPDATE mbfile SET mbmc = :n, path = :p WHERE mbid = :id"),
              {{QStringLiteral("n"), n}, {QStringLiteral("p"), file.trimmed()}, {QStringLiteral("id"), mbid}});
    tx.commit();
    return true;
}

bool deleteTemplate(Session& s, int mbid)
{
    const auto t = templateById(s.db, mbid);
    if (!t || !checkqx(s, kCommand, QStringLiteral("del")) ||
        !s.prompt.ask(QStringLiteral("确定要删除") + t->mbmc + QStringLiteral("这个模版吗?")))
        return false;
    Transaction tx(s.db);
    s.db.exec(QStringLiteral("DELETE FROM mbfile WHERE mbid = :id"), {{QStringLiteral("id"), mbid}});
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

std::unique_ptr<TemplateFile> TemplateFile::open(Session& s, int mbid)
{
    const auto t = templateById(s.db, mbid);
    if (!t || t->path.trimmed().isEmpty())
        return nullptr;
    return openPath(QDir(s.home).filePath(t->path.trimmed()), mbid);
}

std::unique_ptr<TemplateFile> TemplateFile::openPath(const QString& fullPath, int mbid)
{
    if (!QFileInfo(fullPath).isFile())
        return nullptr;
    try {
        auto db = Database::open(ConnectionParams::sqlite(fullPath));
        if (!db->tableExists(QStringLiteral("material")) || !db->tableExists(QStringLiteral("materialx")))
            return nullptr;
        return std::unique_ptr<TemplateFile>(new TemplateFile(std::move(db), fullPath, mbid));
    } catch (const DbError&) {
        return nullptr;
    }
}

QString TemplateFile::nextId(const QString& table)
{
    // Ids in a file are whole numbers kept as text; the largest is found by casting in the query.
    const QVariant max = m_db->scalar(
        QStringLiteral("SELECT max(%1) FROM %2").arg(m_db->dialect().textAsInteger(QStringLiteral("id")), table));
    return max.isNull() ? QStringLiteral("1") : QString::number(max.toLongLong() + 1);
}

std::vector<CategoryNode> TemplateFile::categories(const QString& pid)
{
    std::vector<CategoryNode> out;
    for (const Row& r : m_db->rows(QStringLiteral("SELECT id, name FROM material WHERE pid = :p ORDER BY %1")
                                       .arg(numericOrder(m_db->dialect(), QStringLiteral("id"))),
                                   {{QStringLiteral("p"), pid.trimmed()}}))
        out.push_back({r.value(QStringLiteral("id")).toString(), r.value(QStringLiteral("name")).toString()});
    return out;
}

std::vector<TemplateMaterial> TemplateFile::materials(const QString& pid)
{
    std::vector<TemplateMaterial> out;
    for (const Row& r : m_db->rows(
             kMaterialSelect +
                 QStringLiteral(" WHERE pid = :p ORDER BY %1").arg(numericOrder(m_db->dialect(), QStringLiteral("id"))),
             {{QStringLiteral("p"), pid.trimmed()}}))
        out.push_back(toMaterial(r));
    return out;
}

std::vector<TemplateMaterial> TemplateFile::allMaterials()
{
    std::vector<TemplateMaterial> out;
    for (const Row& r : m_db->rows(
             kMaterialSelect + QStringLiteral(" ORDER BY %1").arg(numericOrder(m_db->dialect(), QStringLiteral("id")))))
        out.push_back(toMaterial(r));
    return out;
}

std::optional<TemplateMaterial> TemplateFile::material(const QString& id)
{
    const auto r =
        m_db->row(kMaterialSelect + QStringLiteral(" WHERE id = :id"), {{QStringLiteral("id"), id.trimmed()}});
    if (!r)
        return std::nullopt;
    return toMaterial(*r);
}

std::optional<CategoryNode> TemplateFile::category(const QString& id)
{
    const auto r = m_db->row(QStringLiteral("SELECT id, name FROM material WHERE id = :id"),
                             {{QStringLiteral("id"), id.trimmed()}});
    if (!r)
        return std::nullopt;
    return CategoryNode{r->value(QStringLiteral("id")).toString(), r->value(QStringLiteral("name")).toString()};
}

int TemplateFile::level(const QString& categoryId)
{
    QString cur = categoryId.trimmed();
    int level = 1;
    while (cur != kRootCategory) {
        const QVariant pid =
            m_db->scalar(QStringLiteral("SELECT pid FROM material WHERE id = :id"), {{QStringLiteral("id"), cur}});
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
    while (cur != kRootCategory && names.size() < 64) {
        const auto r =
            m_db->row(QStringLiteral("SELECT pid, name FROM material WHERE id = :id"), {{QStringLiteral("id"), cur}});
        if (!r)
            break;
        names.prepend(r->value(QStringLiteral("name")).toString());
        cur = r->value(QStringLiteral("pid")).toString().trimmed();
    }
    names.prepend(kAllMaterialsText);
    return names.join(QLatin1Char('\\'));
}

std::optional<QString> TemplateFile::addCategory(Session& s, const QString& pid, const QString& name)
{
    const QString n = name.trimmed();
    if (n.isEmpty()) {
        s.prompt.info(QStringLiteral("请输入新建名称"));
        return std::nullopt;
    }
    const int parentLevel = level(pid);
    if (parentLevel < 1 || parentLevel >= kTemplateMaterialLevel || !checkqx(s, kCommand, QStringLiteral("new")))
        return std::nullopt;
    Transaction tx(*m_db);
    if (m_db->row(QStringLiteral("SELECT id FROM material WHERE pid = :p AND name = :n"),
                  {{QStringLiteral("p"), pid.trimmed()}, {QStringLiteral("n"), n}})) {
        s.prompt.info(QStringLiteral("该类别名称已在本类中存在"));
        return std::nullopt;
    }
    const QString id = nextId(QStringLiteral("material"));
    m_db->exec(QStringLiteral("INSERT INTO material (id, pid, name, mbid) VALUES (:id, :p, :n, :mb)"),
               {{QStringLiteral("id"), id},
                {QStringLiteral("p"), pid.trimmed()},
                {QStringLiteral("n"), n},
                {QStringLiteral("mb"), m_mbid}});
    tx.commit();
    return id;
}

bool TemplateFile::renameCategory(Session& s, const QString& id, const QString& name)
{
    const QString n = name.trimmed();
    const auto c = category(id);
    if (n.isEmpty() || !c)
        return false;
    const QString pid =
        m_db->scalar(QStringLiteral("SELECT pid FROM material WHERE id = :id"), {{QStringLiteral("id"), c->id}})
            .toString();
    // The category's own name counts as taken, so an unchanged name leaves it as it is.
    if (m_db->row(QStringLiteral("SELECT id FROM material WHERE pid = :p AND name = :n"),
                  {{QStringLiteral("p"), pid}, {QStringLiteral("n"), n}})) {
        s.prompt.info(QStringLiteral("该类别名称已在本类中存在"));
        return false;
    }
    if (!checkqx(s, kCommand, QStringLiteral("edit")))
        return false;
    Transaction tx(*m_db);
    m_db->exec(QStringLiteral("UPDATE material SET name = :n, mbid = :mb WHERE id = :id"),
               {{QStringLiteral("n"), n}, {QStringLiteral("mb"), m_mbid}, {QStringLiteral("id"), c->id}});
    tx.commit();
    return true;
}

bool TemplateFile::deleteCategory(Session& s, const QString& id)
{
    const auto c = category(id);
    if (!c)
        return false;
    const QVariantMap b = {{QStringLiteral("id"), c->id}};
    if (m_db->row(QStringLiteral("SELECT id FROM material WHERE pid = :id"), b) ||
        m_db->row(QStringLiteral("SELECT id FROM materialx WHERE pid = :id"), b)) {
        s.prompt.info(QStringLiteral("该类别拥有下级内容,不能删除"));
        return false;
    }
    if (!checkqx(s, kCommand, QStringLiteral("del")) || !s.prompt.ask(QStringLiteral("确定要删除这个材料分类吗?")))
        return false;
    Transaction tx(*m_db);
    m_db->exec(QStringLiteral("DELETE FROM material WHERE id = :id"), b);
    tx.commit();
    return true;
}

bool TemplateFile::checkMaterialInput(Session& s, const TemplateMaterialInput& in)
{
    if (in.name.trimmed().isEmpty()) {
        s.prompt.info(QStringLiteral("请输入材料名称"));
        return false;
    }
    if (in.unit.trimmed().isEmpty()) {
        s.prompt.info(QStringLiteral("请输入材料单位"));
        return false;
    }
    return true;
}

QVariantMap TemplateFile::materialBinds(const TemplateMaterialInput& in)
{
    auto orBlank = [](const QString& t) { return t.trimmed().isEmpty() ? QStringLiteral(" ") : t.trimmed(); };
    return {{QStringLiteral("n"), in.name.trimmed()},    {QStringLiteral("u"), in.unit.trimmed()},
            {QStringLiteral("s"), orBlank(in.spec)},     {QStringLiteral("pr"), priceValue(in.price)},
            {QStringLiteral("de"), priceValue(in.dedj)}, {QStringLiteral("nb"), priceValue(in.nbdj)},
            {QStringLiteral("note"), orBlank(in.note)},  {QStringLiteral("mb"), m_mbid}};
}

std::optional<QString> TemplateFile::addMaterial(Session& s, const QString& pid, const TemplateMaterialInput& in)
{
    if (!checkMaterialInput(s, in))
        return std::nullopt;
    if (level(pid) != kTemplateMaterialLevel)
        return std::nullopt;
    if (m_db->row(QStringLiteral("SELECT id FROM materialx WHERE pid = :p AND name = :n"),
                  {{QStringLiteral("p"), pid.trimmed()}, {QStringLiteral("n"), in.name.trimmed()}})) {
        s.prompt.info(QStringLiteral("该材料名称已经存在"));
        return std::nullopt;
    }
    if (!checkqx(s, kCommand, QStringLiteral("new")))
        return std::nullopt;
    Transaction tx(*m_db);
    const QString id = nextId(QStringLiteral("materialx"));
    QVariantMap b = materialBinds(in);
    b.insert(QStringLiteral("id"), id);
    b.insert(QStringLiteral("p"), pid.trimmed());
    m_db->exec(QStringLiteral("INSERT INTO materialx (id, pid, name, unit, spec, price, dedj, nbdj, note, mbid) "
                              "VALUES (:id, :p, :n, :u, :s, :pr, :de, :nb, :note, :mb)"),
               b);
    tx.commit();
    return id;
}

bool TemplateFile::editMaterial(Session& s, const QString& id, const TemplateMaterialInput& in)
{
    const auto m = material(id);
    if (!m || !checkMaterialInput(s, in))
        return false;
    if (m_db->row(
            QStringLiteral("SELECT id FROM materialx WHERE pid = :p AND name = :n AND id <> :id"),
            {{QStringLiteral("p"), m->pid}, {QStringLiteral("n"), in.name.trimmed()}, {QStringLiteral("id"), m->id}})) {
        s.prompt.info(QStringLiteral("该材料名称已经存在"));
        return false;
    }
    if (!checkqx(s, kCommand, QStringLiteral("edit")))
        return false;
    Transaction tx(*m_db);
    QVariantMap b = materialBinds(in);
    b.insert(QStringLiteral("id"), m->id);
    m_db->exec(QStringLiteral("UPDATE materialx SET mbid = :mb, name = :n, unit = :u, spec = :s, price = :pr, "
                              "dedj = :de, nbdj = :nb, note = :note WHERE id = :id"),
               b);
    tx.commit();
    return true;
}

bool TemplateFile::deleteMaterial(Session& s, const QString& id)
{
    const auto m = material(id);
    if (!m || !checkqx(s, kCommand, QStringLiteral("del")) || !s.prompt.ask(QStringLiteral("确定要删除这个材料吗?")))
        return false;
    Transaction tx(*m_db);
    m_db->exec(QStringLiteral("DELETE FROM materialx WHERE id = :id"), {{QStringLiteral("id"), m->id}});
    tx.commit();
    return true;
}

} // namespace clgl
