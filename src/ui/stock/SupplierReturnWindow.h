#pragma once

#include "catalogue/CatalogueTypes.h"
#include "stock/SupplierReturn.h"

#include <QWidget>

class QLabel;

namespace clgl {

class EditorGrid;
struct Session;

// The return-to-supplier window "材料退货" (FrmCLTH): one grid of materials in stock, each line with
// its return price, amount, supplier, date and reason.
class SupplierReturnWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFreshLines = 20;

    explicit SupplierReturnWindow(Session& s, QWidget* parent = nullptr);

    // Called by the material picker after each pick.
    void aftersel(const PickedMaterial& m);
    SupplierReturn document() const;

    void pickMaterials();
    // The supplier of a line, from the supplier picker.
    void pickSupplier(int row);
    void setSupplier(int row, const QString& name, int id);
    bool save();
    void addLine();
    void deleteLines();
    void quit();
    void reset();

    EditorGrid* grid() const { return m_grid; }
    QLabel* codeLabel() const { return m_code; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void onLineEdited(int row, const QString& key);

    Session& m_s;
    EditorGrid* m_grid;
    QLabel* m_code;
    bool m_filling = false;
};

} // namespace clgl
