#pragma once

#include "catalogue/CatalogueTypes.h"
#include "rental/Lease.h"
#include "ui/widgets/DocumentWindow.h"

class QComboBox;
class QLabel;

namespace clgl {

// The rental window "材料租借": the lease type, the number and the grid of rental lines.
class LeaseWindow : public DocumentWindow {
    Q_OBJECT
public:
    static constexpr int kFreshLines = 20;

    explicit LeaseWindow(Session& s, QWidget* parent = nullptr);

    // Called by the material picker after each pick.
    void aftersel(const PickedMaterial& m);
    Lease lease() const;
    int leaseKind() const; // kLeaseIn, kLeaseOut

    void pickMaterials();
    // A new line goes before the current one (the first when there is none).
    void addLine() override;
    void reset() override;

    QComboBox* typeBox() const { return m_type; }
    QLabel* codeLabel() const { return m_code; }

protected:
    SaveOutcome saveDocument() override;
    void refused(const SaveOutcome& o) override;
    // "操作成功,继续租赁操作吗?": No closes the window.
    void afterSaved(const SaveOutcome& o) override;
    QString printedForm() const override;

private:
    void onLineEdited(int row, const QString& key);

    QComboBox* m_type = nullptr;
    QLabel* m_code = nullptr;
};

} // namespace clgl
