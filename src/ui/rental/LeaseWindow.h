#pragma once

#include "catalogue/CatalogueTypes.h"
#include "rental/Lease.h"

#include <QWidget>

class QComboBox;
class QLabel;

namespace clgl {

class EditorGrid;
struct Session;

// The rental window "材料租借": the lease type, the number and the grid of rental lines.
class LeaseWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFreshLines = 20;

    explicit LeaseWindow(Session& s, QWidget* parent = nullptr);

    // Called by the material picker after each pick.
    void aftersel(const PickedMaterial& m);
    Lease lease() const;
    int leaseKind() const; // kLeaseIn, kLeaseOut

    void pickMaterials();
    bool save();
    void addLine();
    void deleteLines();
    void quit();
    void reset();

    EditorGrid* grid() const { return m_grid; }
    QComboBox* typeBox() const { return m_type; }
    QLabel* codeLabel() const { return m_code; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void onLineEdited(int row, const QString& key);

    Session& m_s;
    QComboBox* m_type = nullptr;
    QLabel* m_code = nullptr;
    EditorGrid* m_grid = nullptr;
    bool m_filling = false;
};

} // namespace clgl
