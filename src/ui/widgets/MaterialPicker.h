#pragma once

// The material picker ("选择材料"): the one dialog through which every window chooses materials.
//
// How a window uses it
//   Single pick (the picker hides after one choice; an empty result means "取消"):
//       PickedMaterial m = MaterialPicker::pickOne(session, PickMode::InStock, windowTitle());
//       if (!m.isEmpty()) { ... m.name, m.spec, m.unit, m.id, m.pid, m.price, m.hsdw, m.hsxs ... }
//   Multi pick (the picker stays open; the window's aftersel runs after every choice):
//       MaterialPicker::pickMany(session, PickMode::Catalogue,
//                                [this](const PickedMaterial& m) { aftersel(m); }, windowTitle());
//   List modes: PickMode::Catalogue (the template's catalogue), PickMode::InStock (stock > 0 in the open
//   project and warehouse), PickMode::Issued (issued quantity > 0 there). The stock and issued modes also
//   list the composites of the mix ratios there, marked "配比主材".
//   mainMaterial = true (mix ratios) refuses supplementary materials. The caller's caption decides the
//   receipt rule: a window captioned "材料入库" cannot pick the composite of a mix ratio.
//   The picker is one hidden instance (MaterialPicker::shared); every use starts with reload().
//
// In window tests: MaterialPicker::setExecHook([](MaterialPicker& p) { p.openCategoryById("3");
// p.pickRow(0); }) runs instead of the modal loop, so a test can pick without blocking.

#include "catalogue/CatalogueTypes.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace clgl {

struct Session;
class PickerModel;

// Called after each pick in multi-pick mode, while the hand-back values are set.
using Aftersel = std::function<void(const PickedMaterial&)>;

struct PickerOptions {
    PickMode mode = PickMode::Catalogue;
    bool singlePick = true;
    bool mainMaterial = false; // the composite or a component of a mix ratio
    QString callerCaption;     // "材料入库" switches on the receipt rule
};

class MaterialPicker : public QDialog {
    Q_OBJECT
public:
    explicit MaterialPicker(Session& s, QWidget* parent = nullptr);
    ~MaterialPicker() override;

    // The one instance, created on first use and hidden between uses.
    static MaterialPicker& shared(Session& s);
    static PickedMaterial pickOne(Session& s, PickMode mode, const QString& callerCaption = {},
                                  bool mainMaterial = false);
    static void pickMany(Session& s, PickMode mode, Aftersel aftersel, const QString& callerCaption = {},
                         bool mainMaterial = false);
    // Runs in place of the modal loop (tests); an empty function restores the dialog.
    static void setExecHook(std::function<void(MaterialPicker&)> hook);

    // Rebuilds the tree for the options and empties the grid and the hand-back values (also key F5).
    void reload(const PickerOptions& options);
    // Remembers the caller's after-pick routine and empties the grid.
    void setCaller(Aftersel aftersel);
    const PickedMaterial& picked() const { return m_picked; }
    const PickerOptions& options() const { return m_options; }
    // Shows the picker modally (or runs the test hook).
    void run();

    // What the operator does, also for tests.
    void openCategory(QTreeWidgetItem* item);
    bool openCategoryById(const QString& id);
    void search(const QString& text);
    void pickRow(int row);

    QTreeWidget* tree() const { return m_tree; }
    QTableView* grid() const { return m_grid; }
    PickerModel* model() const { return m_model; }
    QLineEdit* searchBox() const { return m_search; }
    QToolButton* doneButton() const { return m_done; }
    QString statusText() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillGrid();
    void addChildren(QTreeWidgetItem* item);
    QTreeWidgetItem* findItem(QTreeWidgetItem* under, const QString& id) const;

    Session& m_s;
    PickerOptions m_options;
    Aftersel m_aftersel;
    PickedMaterial m_picked;
    QTreeWidget* m_tree = nullptr;
    QTableView* m_grid = nullptr;
    PickerModel* m_model = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_hint = nullptr;
    QLabel* m_last = nullptr;
    QToolButton* m_done = nullptr; // ends a multi-pick use
};

} // namespace clgl
