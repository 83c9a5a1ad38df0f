#pragma once

#include "catalogue/CatalogueTypes.h"
#include "stock/SupplierReturn.h"
#include "ui/widgets/DocumentWindow.h"

class QLabel;

namespace clgl {

// The return-to-supplier window "材料退货" (FrmCLTH): one grid of materials in stock, each line with
// its return price, amount, supplier, date and reason.
class SupplierReturnWindow : public DocumentWindow {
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
    // A new line goes to the end of the grid.
    void addLine() override;
    void reset() override;

    QLabel* codeLabel() const { return m_code; }

protected:
    SaveOutcome saveDocument() override;
    // "操作成功,继续退货操作吗?": No closes the window.
    void afterSaved(const SaveOutcome& o) override;

private:
    void onLineEdited(int row, const QString& key);

    QLabel* m_code;
};

} // namespace clgl
