#pragma once

#include "analysis/SupplyDetails.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace clgl {

class MaterialBox;
class ResultTableModel;
struct Session;

// The supply details "供货明细查询" (mifdz): the receipt documents of the open project and warehouse
// with their amount, paid and owed, for all or one supplier and material and an optional period.
class SupplyDetailsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SupplyDetailsDialog(Session& s, QWidget* parent = nullptr);
    ~SupplyDetailsDialog() override;

    SupplyQuery request() const;
    bool query();
    void print();
    void pickSupplier();
    void setSupplier(int gysid, const QString& name);

    QCheckBox* oneSupplierBox() const { return m_oneSupplier; }
    QCheckBox* oneMaterialBox() const { return m_oneMaterial; }
    QCheckBox* periodBox() const { return m_period; }
    QDateEdit* fromEdit() const { return m_from; }
    QDateEdit* toEdit() const { return m_to; }
    MaterialBox* materialBox() const { return m_material; }
    ResultTableModel* model() const { return m_model; }
    QLineEdit* totalEdit() const { return m_zje; }
    QLineEdit* paidEdit() const { return m_yfje; }
    QLineEdit* owedEdit() const { return m_qkje; }

private:
    Session& m_s;
    QCheckBox* m_allSuppliers = nullptr;
    QCheckBox* m_oneSupplier = nullptr;
    QLineEdit* m_supplier = nullptr;
    QPushButton* m_supplierButton = nullptr;
    int m_gysid = 0;
    SupplyQuery m_shown; // the query of the documents listed
    QCheckBox* m_allMaterials = nullptr;
    QCheckBox* m_oneMaterial = nullptr;
    QLineEdit* m_materialEdit = nullptr;
    MaterialBox* m_material = nullptr;
    QCheckBox* m_period = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    ResultTableModel* m_model = nullptr;
    QLineEdit* m_zje = nullptr;
    QLineEdit* m_yfje = nullptr;
    QLineEdit* m_qkje = nullptr;
};

} // namespace clgl
