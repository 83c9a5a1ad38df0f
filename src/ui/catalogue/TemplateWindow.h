#pragma once

#include "catalogue/TemplateService.h"

#include <QWidget>

#include <functional>
#include <memory>

class QDialog;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace clgl {

struct Session;

// The template window ("材料模版编辑"): the register of templates, the category tree of the template
// file last clicked and a read-only grid of what the selected node holds.
class TemplateWindow : public QWidget {
    Q_OBJECT
public:
    explicit TemplateWindow(Session& s, QWidget* parent = nullptr);

    void loadRegister();
    void openTemplate(int mbid);
    void selectNode(QTreeWidgetItem* item);
    bool selectNodeById(const QString& id, bool material = false);
    void newItem();
    void changeItem();
    void deleteItem();
    void newTemplate();
    void changeTemplate(QTreeWidgetItem* templateItem);
    void deleteTemplate(QTreeWidgetItem* templateItem);
    void editMaterialRow(int gridRow);

    QTreeWidget* registerTree() const { return m_register; }
    QTreeWidget* categoryTree() const { return m_tree; }
    QTableWidget* grid() const { return m_grid; }
    TemplateFile* file() const { return m_file.get(); }
    QTreeWidgetItem* templateItem(int mbid) const;
    // How the dialogs are shown (tests replace it).
    void setDialogRunner(std::function<bool(QDialog&)> run) { m_runDialog = std::move(run); }

private:
    int levelOf(QTreeWidgetItem* item) const;
    void addChildren(QTreeWidgetItem* item);
    void showChildren(QTreeWidgetItem* item, bool newestFirst = false);
    void showMaterials(const std::vector<TemplateMaterial>& rows);
    void showCategories(const std::vector<CategoryNode>& rows, const QString& pid);
    void renameInPlace(QTreeWidgetItem* item);

    Session& m_s;
    std::unique_ptr<TemplateFile> m_file;
    QTreeWidget* m_register;
    QTreeWidget* m_tree;
    QTableWidget* m_grid;
    QTreeWidgetItem* m_newNode = nullptr;
    bool m_renaming = false;
    QString m_renameFrom;
    std::function<bool(QDialog&)> m_runDialog;
};

} // namespace clgl
