#pragma once

#include "catalogue/CatalogueTypes.h"
#include "stock/Receipt.h"

#include <QWidget>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace clgl {

class EditorGrid;
class SideListPanel;
struct Session;

// The receipt window "材料入库" (FrmRKD): the header, the entry grid and the side list of recent
// receipts. It reads its controls, lets the receipt service save, and shows the outcome.
class ReceiptWindow : public QWidget {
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
    bool save();
    void addLine();
    void deleteLines();
    void quit();
    // Back to a new empty document: new number, empty header and grid, fresh side list.
    void reset();
    void runQuery();
    void takeFromSideList(int row);

    EditorGrid* grid() const { return m_grid; }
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

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildHeader(QWidget* box);
    void onLineEdited(int row, const QString& key);
    void onCurrentCellChanged(int row, int col);
    void onEditorClosed(int hint);
    void updateTotals();
    void onPaidEdited();

    Session& m_s;
    EditorGrid* m_grid;
    SideListPanel* m_side;
    QLabel* m_code = nullptr;
    QDateEdit* m_date = nullptr;
    QLineEdit* m_ysdh = nullptr;
    QLineEdit* m_supp = nullptr;
    QLineEdit* m_gysid = nullptr;
    QLineEdit* m_yfje = nullptr;
    QLineEdit* m_qkje = nullptr;
    QLineEdit* m_fp = nullptr;
    QLineEdit* m_zp = nullptr;
    QLineEdit* m_zje = nullptr;
    QPushButton* m_import = nullptr;
    bool m_filling = false;
};

} // namespace clgl
