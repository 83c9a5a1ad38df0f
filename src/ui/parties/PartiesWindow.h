#pragma once

#include <QDialog>

#include <functional>

class QRadioButton;
class QTreeWidget;

namespace clgl {

class PayeeDialog;
struct Session;

// "供应商及内部员工维护": the suppliers (group 2) or the staff (group 0) of the open project.
class PartiesWindow : public QDialog {
    Q_OBJECT
public:
    PartiesWindow(Session& s, int group, QWidget* parent = nullptr);

    // Shows the payee dialog modally; true when it stored. Tests replace it.
    std::function<bool(PayeeDialog&)> runDialog;

    int group() const { return m_group; }
    void setGroup(int group);
    QRadioButton* supplierOption() const { return m_suppliers; }
    QRadioButton* staffOption() const { return m_staff; }
    QTreeWidget* list() const { return m_list; }
    void reload();
    void onAdd();
    void onEdit();
    void onDelete();

private:
    Session& m_s;
    int m_group;
    QRadioButton* m_suppliers;
    QRadioButton* m_staff;
    QTreeWidget* m_list;
};

} // namespace clgl
