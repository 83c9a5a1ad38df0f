#pragma once

#include "catalogue/CatalogueTypes.h"

#include <QDialog>

class QLineEdit;

namespace clgl {

class EditorGrid;
struct Session;

// "材料计划管理" (frmjh): the maximum, minimum and planned stock levels per material of the open project.
// Every edit of a level is stored at once.
class StockLevelWindow : public QDialog {
    Q_OBJECT
public:
    explicit StockLevelWindow(Session& s, QWidget* parent = nullptr);

    void aftersel(const PickedMaterial& m);
    void list(const QString& nameText = {}); // "显示全部" with an empty text
    void search();                           // "确定" beside "材料名称查询"
    void newLine();                          // "新建计划"
    void deleteLine();                       // "删除计划"
    void pickMaterial();

    EditorGrid* grid() const { return m_grid; }
    QLineEdit* searchEdit() const { return m_search; }

private:
    void onLineEdited(int row, const QString& key);

    Session& m_s;
    EditorGrid* m_grid;
    QLineEdit* m_search;
    bool m_filling = false;
};

} // namespace clgl
