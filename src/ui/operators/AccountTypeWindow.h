#pragma once

#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

namespace clgl {

struct Session;

// Frmzh ("帐号类型设置"): the account types and, for the selected one, which commands it shows and
// which document rights it holds.
class AccountTypeWindow : public QWidget {
    Q_OBJECT
public:
    // Columns of the rights grid.
    enum Column {
        ColNo = 0,
        ColId,
        ColParent,
        ColKey,
        ColCaption,
        ColShown,
        ColNote,
        ColType,
        ColNew,
        ColEdit,
        ColVoid,
        ColDelete,
        ColState,
        ColBand,
        ColumnCount
    };

    explicit AccountTypeWindow(Session& s, QWidget* parent = nullptr);

    QTreeWidget* typeTree() const { return m_types; }
    QTreeWidget* rightsGrid() const { return m_grid; }
    // The grid row of a command id, nullptr when the grid has none.
    QTreeWidgetItem* rowOf(int commandId) const;
    int selectedType() const { return m_lb; }

    void selectType(int lb); // 0 selects the root
    void newType();          // "新建类型"
    void renameType();       // "修改类型"
    void deleteType();       // "删除类型"
    void grantAll();         // "全部选中"
    void withdrawAll();      // "全部取消"

private:
    void buildGrid();
    void fillTypes();
    void typeSelected();
    void loadRights();
    void rowChanged(QTreeWidgetItem* item, int column);
    QTreeWidgetItem* typeNode(int lb) const;
    std::vector<QTreeWidgetItem*> rows() const;

    Session& m_s;
    QTreeWidget* m_types;
    QTreeWidgetItem* m_root = nullptr;
    QTreeWidget* m_grid;
    int m_lb = 0;
    bool m_loading = false;
};

} // namespace clgl
