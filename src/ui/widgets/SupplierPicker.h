#pragma once

// Supplier picker "选择供应商". Usage: `SupplierChoice c = SupplierPicker::pick(session, parentWidget);`
// shows the picker modally over the open project's suppliers; c.name is empty (and c.id 0) when nothing
// was chosen, otherwise c.name is the trimmed supplier name and c.id its pay.id. The core query is
// projectSuppliers() in parties/Payees.h. The picker is created once per session and only hidden between
// uses (deleted after use when Session::closingFlag is set); "刷 新" reloads its tree, "新建" adds a
// supplier through the payee dialog. SupplierPicker::isShown() tells whether it is on screen.

#include "ui/widgets/TreePicker.h"

#include <functional>

namespace clgl {

class PayeeDialog;

struct SupplierChoice {
    QString name;
    int id = 0;
    bool chosen() const { return !name.isEmpty(); }
};

class SupplierPicker : public TreePicker {
    Q_OBJECT
public:
    explicit SupplierPicker(Session& s, QWidget* parent = nullptr);

    static SupplierChoice pick(Session& s, QWidget* parent = nullptr) { return pickWith<SupplierPicker>(s, parent); }
    static bool isShown() { return instance<SupplierPicker>() && instance<SupplierPicker>()->isVisible(); }

    // Shows the payee dialog of "新建"; true when it stored. Tests replace it.
    std::function<bool(PayeeDialog&)> runDialog;

    const SupplierChoice& choice() const { return m_choice; }
    void reload() override;
    void click(QTreeWidgetItem* item) override;
    void choose(QTreeWidgetItem* item) override;
    void onNew() override;

protected:
    void beforePick() override { m_choice = {}; }
    void escaped() override { m_choice = {}; }
    void closeEvent(QCloseEvent* e) override;

private:
    SupplierChoice m_choice;
};

} // namespace clgl
