#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace clgl {

struct Session;

// FrmCZY ("系统操作员管理"): the operators with their account type.
class OperatorsWindow : public QDialog {
    Q_OBJECT
public:
    explicit OperatorsWindow(Session& s, QWidget* parent = nullptr);

    QTreeWidget* tree() const { return m_tree; }
    QLineEdit* nameBox() const { return m_name; }
    QLineEdit* passwordBox() const { return m_password; }
    QComboBox* typeList() const { return m_type; }
    QLineEdit* noteBox() const { return m_note; }
    QCheckBox* inEffectBox() const { return m_inEffect; }
    QPushButton* editButton() const { return m_edit; }
    QPushButton* deleteButton() const { return m_delete; }

    // Selects the node of an operator (nullptr for the root).
    void selectOperator(int zhid);
    void addNew(); // "新增"
    void modify(); // "修改"
    void save();   // "确定"
    void remove(); // "删除"
    void cancel(); // the cancel button

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void fillTree();
    void nodeSelected();
    void setLocked(bool locked);
    void clearBoxes();
    int selectedId() const;
    QTreeWidgetItem* nodeOf(int zhid) const;

    Session& m_s;
    QTreeWidget* m_tree;
    QTreeWidgetItem* m_root = nullptr;
    QLineEdit* m_name;
    QLineEdit* m_password;
    QComboBox* m_type;
    QLineEdit* m_note;
    QCheckBox* m_inEffect;
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_delete;
    QPushButton* m_ok;
    int m_zhid = 0; // the hidden box
};

} // namespace clgl
