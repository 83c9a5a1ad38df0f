#pragma once

#include "catalogue/CatalogueTypes.h"
#include "db/Database.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace clgl {

using namespace Qt::StringLiterals;

struct Session;

// The register of catalogue templates (mbfile) and the editing of a template file (an SQLite file
// with the extension .lmk in the program folder holding material, materialx and stfl). Every change
// checks the right of "mifmb".

struct TemplateEntry {
    int mbid = 0;
    QString mbmc;
    QString path;
};

inline const QString kDefaultTemplateName = u"默认"_s;

std::vector<TemplateEntry> templates(Database& db);
std::optional<TemplateEntry> templateById(Database& db, int mbid);

// The file chosen in the template dialog: its name when it lies in the program folder, else nothing
// after "路径错误,不能加载该模板".
std::optional<QString> templateFileChoice(Session& s, const QString& chosenPath);
// Whether the register entry may be changed at all ("默认" may not; no message).
bool canChangeTemplate(Session& s, int mbid);
// New register entry after the question; its id, or nothing.
std::optional<int> addTemplate(Session& s, const QString& name, const QString& file);
// New name and file of an entry after the question. A name already used by another template is
// refused; the entry's own name may stay when only the file changes.
bool changeTemplate(Session& s, int mbid, const QString& name, const QString& file);
// Removes the register entry after the question; the file stays on disk.
bool deleteTemplate(Session& s, int mbid);

// Levels of the editor's tree: 1 the root, 2 to 4 categories, 5 materials under level 4.
constexpr int kTemplateMaterialLevel = 4;

struct TemplateMaterial {
    QString id;
    QString pid;
    QString name;
    QString unit;
    QString spec;
    QVariant price;
    QVariant dedj;
    QVariant nbdj;
    QString note;
};

// The material dialog's boxes as typed.
struct TemplateMaterialInput {
    QString name;
    QString unit;
    QString spec;
    QString price;
    QString dedj;
    QString nbdj;
    QString note;
};

class TemplateFile {
public:
    // Opens the file of a registered template; nothing when the entry has no path or the file is
    // missing (a missing file is never created).
    static std::unique_ptr<TemplateFile> open(Session& s, int mbid);
    static std::unique_ptr<TemplateFile> openPath(const QString& fullPath, int mbid);

    int mbid() const { return m_mbid; }
    QString path() const { return m_path; }
    Database& db() { return *m_db; }

    std::vector<CategoryNode> categories(const QString& pid);
    std::vector<TemplateMaterial> materials(const QString& pid);
    std::vector<TemplateMaterial> allMaterials();
    std::optional<TemplateMaterial> material(const QString& id);
    std::optional<CategoryNode> category(const QString& id);
    // Level of a category in the editor's tree (the root "-1" is 1); -1 when unknown.
    int level(const QString& categoryId);
    // Names of the category's ancestors and its own, joined with "\" (the dialogs' "所属上级").
    QString categoryPath(const QString& categoryId);

    std::optional<QString> addCategory(Session& s, const QString& pid, const QString& name);
    bool renameCategory(Session& s, const QString& id, const QString& name);
    bool deleteCategory(Session& s, const QString& id);
    std::optional<QString> addMaterial(Session& s, const QString& pid, const TemplateMaterialInput& in);
    bool editMaterial(Session& s, const QString& id, const TemplateMaterialInput& in);
    bool deleteMaterial(Session& s, const QString& id);

private:
    TemplateFile(std::unique_ptr<Database> db, QString path, int mbid);
    QString nextId(const QString& table);
    bool checkMaterialInput(Session& s, const TemplateMaterialInput& in);
    QVariantMap materialBinds(const TemplateMaterialInput& in);

    std::unique_ptr<Database> m_db;
    QString m_path;
    int m_mbid = 0;
};

} // namespace clgl
