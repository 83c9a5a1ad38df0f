#pragma once

#include "catalogue/CatalogueTypes.h"
#include "plans/PlanPicker.h"
#include "stock/Receipt.h"
#include "ui/widgets/DocumentWindow.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace clgl {

class SideListPanel;

// The receipt window "材料入库" (FrmRKD): the header, the entry grid and the side list of recent
// receipts. It reads its controls, lets the receipt service save, and shows the outcome.
class ReceiptWindow : public DocumentWindow {
    Q_OBJECT
public:
    static constexpr int kFreshLines = 20;

    explicit ReceiptWindow(Session& s, QWidget* parent = nullptr);

    // Called by the material picker after each pick.
    void aftersel(const PickedMaterial& m);
    // The receipt as the controls hold it.
    Receipt receipt() const;

    // What the buttons do.
    void pickMaterials();
    void pickSupplier();
    void reset() override;
    void runQuery();
    void takeFromSideList(int row);
    // "导入计划": the chosen purchase plan (or one of its lines) into the grid from the current row.
    void importPlan(const PlanChoice& choice);
    // "从表格导入": a delivery note's lines (or the project's opening stock) through the import window.
    void importSheet();
    // The valid rows of a delivery note after the lines held, a material already held left out.
    void takeImportedLines(std::vector<ReceiptLine> lines);

    SideListPanel* sideList() const { return m_side; }
    QLabel* codeLabel() const { return m_code; }
    QDateEdit* dateEdit() const { return m_date; }
    QLineEdit* supplierEdit() const { return m_supp; }
    QLineEdit* supplierIdEdit() const { return m_gysid; }
    QLineEdit* paidEdit() const { return m_yfje; }
    QLineEdit* owedEdit() const { return m_qkje; }
    QLineEdit* totalEdit() const { return m_zje; }
    QLineEdit* originalNumberEdit() const { return m_ysdh; }
    QPushButton* importButton() const { return m_import; }
    QPushButton* importSheetButton() const { return m_importSheet; }

protected:
    SaveOutcome saveDocument() override;
    void linesChanged() override { updateTotals(); }

private:
    void placeLines(const std::vector<ReceiptLine>& lines, int from);
    void fillLine(int row, const QString& name, const QString& spec, const QString& clid);
    void onLineEdited(int row, const QString& key);
    void onCurrentCellChanged(int row, int col);
    void onEditorClosed(int hint);
    void updateTotals();
    void onPaidEdited();

    SideListPanel* m_side;
    QLabel* m_code;
    QDateEdit* m_date;
    QLineEdit* m_ysdh;
    QLineEdit* m_supp;
    QLineEdit* m_gysid;
    QLineEdit* m_yfje;
    QLineEdit* m_qkje;
    QLineEdit* m_fp;
    QLineEdit* m_zp;
    QLineEdit* m_zje;
    QPushButton* m_import = nullptr;
    QPushButton* m_importSheet = nullptr;
};

} // namespace clgl
