#pragma once

// Warehouse picker "选择仓库". Usage: `auto w = WarehousePicker::pick(session, parentWidget);` shows the picker
// modally and returns the chosen warehouse (id and name), or std::nullopt when it was closed without a
// choice. The picker is created once per session and only hidden between uses (deleted after use when
// Session::closingFlag is set), so its tree stays loaded; "刷 新" reloads it.

#include "projects/Warehouses.h"
#include "ui/widgets/TreePicker.h"

#include <optional>

namespace clgl {

class WarehousePicker : public TreePicker {
    Q_OBJECT
public:
    explicit WarehousePicker(Session& s, QWidget* parent = nullptr);

    static std::optional<Warehouse> pick(Session& s, QWidget* parent = nullptr);

    // The chosen warehouse: id 0 and an empty name when nothing was chosen.
    const Warehouse& choice() const { return m_choice; }
    void reload() override;
    // Double-click or Enter on a node: a warehouse node is chosen and the picker hides.
    void choose(QTreeWidgetItem* item) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    Warehouse m_choice;
};

} // namespace clgl
