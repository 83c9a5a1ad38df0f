#pragma once

// Supplier picker "选择供应商". Usage: `SupplierChoice c = SupplierPicker::pick(session, parentWidget);`
// shows the picker modally over the open project's suppliers; c.name is empty (and c.id 0) when nothing
// was chosen, otherwise c.name is the trimmed supplier name and c.id its pay.id. The core query is
// projectSuppliers() in parties/Payees.h. The picker is created once per session and only hidden between
// uses (deleted after use when Session::closingFlag is set); "刷 新" rebuilds its tree, "新建" adds a
// supplier through the payee dialog. SupplierPicker::isShown() tells whether it is on screen.

#include <QDialog>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

namespace clgl {

class PayeeDialog;
struct Session;

struct SupplierChoice {
    QString name;
    int id = 0;
    bool chosen() const { return !name.isEmpty(); }
};

class SupplierPicker : public QDialog {
    Q_OBJECT
public:
    explicit SupplierPicker(Session& s, QWidget* parent = nullptr);

    static SupplierChoice pick(Session& s, QWidget* parent = nullptr);
    static bool isShown();

    // Shows the payee dialog of "新建"; true when it stored. Tests replace it.
    std::function<bool(PayeeDialog&)> runDialog;

    QTreeWidget* tree() const { return m_tree; }
    const SupplierChoice& choice() const { return m_choice; }
    void rebuild();
    void click(QTreeWidgetItem* item);
    void choose(QTreeWidgetItem* item);
    void onNew();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    Session& m_s;
    QTreeWidget* m_tree;
    SupplierChoice m_choice;
};

} // namespace clgl
