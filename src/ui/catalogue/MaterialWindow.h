#pragma once

#include "catalogue/MaterialService.h"

#include <QWidget>

#include <functional>
#include <vector>

class QDialog;
class QLineEdit;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace clgl {

struct Session;
class MaterialGridModel;

// The material management window ("工程材料管理"): the category tree of the open project's template on
// the left, the materials of the selected category on the right, edited in place.
class MaterialWindow : public QWidget {
    Q_OBJECT
public:
    explicit MaterialWindow(Session& s, QWidget* parent = nullptr);

    // Tree: rebuilt from scratch (F5); newest top-level categories first unless opening.
    void refreshTree(bool opening = false);
    void refreshTreeKey() { refreshTree(false); }
    void selectCategory(QTreeWidgetItem* item);
    bool selectCategoryById(const QString& id);
    QString selectedCategory() const { return m_selected; }

    // Commands
    void addCategory();
    void renameCategory();
    void deleteCategory();
    void query(const QString& text);
    void addMaterial();
    void deleteRow(int row);
    // "打印标签": the labels of the materials of the selected grid rows, shown to print or export.
    void printLabels();
    // The materials of the selected grid rows, top to bottom.
    std::vector<MaterialRecord> selectedMaterials() const;
    void expandAll();
    void collapseAll();
    void quit();

    QTreeWidget* tree() const { return m_tree; }
    QTableView* grid() const { return m_grid; }
    MaterialGridModel* model() const { return m_model; }
    QLineEdit* queryBox() const { return m_query; }

    // How the category-name dialog is shown: tests replace it (text in, accepted out).
    void setDialogRunner(std::function<bool(QDialog&)> run) { m_runDialog = std::move(run); }

private:
    QTreeWidgetItem* findItem(QTreeWidgetItem* under, const QString& id) const;
    int depthOf(QTreeWidgetItem* item) const;
    void showMaterials(const QString& category);

    Session& m_s;
    QTreeWidget* m_tree = nullptr;
    QTableView* m_grid = nullptr;
    MaterialGridModel* m_model = nullptr;
    QLineEdit* m_query = nullptr;
    QString m_selected;
    std::function<bool(QDialog&)> m_runDialog;
};

} // namespace clgl
