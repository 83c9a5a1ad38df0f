#pragma once

// Staff picker "选择员工及所属部门". Usage: `StaffChoice c = StaffPicker::pick(session, parentWidget);`
// shows the picker modally over the open project's departments and staff; c.name is empty when nothing
// was chosen (go by the name: Escape leaves the ids of an earlier pick in place), otherwise c holds the
// staff name, department name, staff id (pay.id) and department id (bmid). The core queries are
// projectDepartments() (parties/Departments.h), departmentStaff() and staffMember() (parties/Payees.h).
// Created once per session and only hidden between uses (deleted after use when Session::closingFlag is
// set); "刷 新" reloads the tree, "新建" adds a staff member through the payee dialog.

#include "parties/Payees.h"
#include "ui/widgets/TreePicker.h"

#include <functional>

namespace clgl {

class PayeeDialog;

class StaffPicker : public TreePicker {
    Q_OBJECT
public:
    explicit StaffPicker(Session& s, QWidget* parent = nullptr);

    static StaffChoice pick(Session& s, QWidget* parent = nullptr) { return pickWith<StaffPicker>(s, parent); }

    // Shows the payee dialog of "新建"; true when it stored. Tests replace it.
    std::function<bool(PayeeDialog&)> runDialog;

    const StaffChoice& choice() const { return m_choice; }
    void reload() override;
    // A department node receives its staff when it is first clicked.
    void click(QTreeWidgetItem* item) override;
    void choose(QTreeWidgetItem* item) override;
    void onNew() override;

protected:
    void escaped() override;
    void closeEvent(QCloseEvent* e) override;

private:
    StaffChoice m_choice;
};

} // namespace clgl
