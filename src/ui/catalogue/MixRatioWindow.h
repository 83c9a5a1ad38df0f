#pragma once

#include "catalogue/CatalogueTypes.h"
#include "catalogue/MixRatioService.h"

#include <QDialog>

class QLineEdit;
class QTableWidget;
class QTreeWidget;

namespace clgl {

struct Session;

// The mix-ratio window ("材料配比"): the ratios of the open project and warehouse on the left, the
// components of the current composite on the right.
class MixRatioWindow : public QDialog {
    Q_OBJECT
public:
    enum Column { Line, Name, Spec, Quantity, Unit, Id, ColumnCount };

    explicit MixRatioWindow(Session& s, QWidget* parent = nullptr);

    void reload();
    // "添加配合比": picks the composite (single pick, main-material flag) and checks its stock.
    void newRatio();
    // The composite chosen in the picker.
    bool setComposite(const PickedMaterial& m);
    void loadRatio(int listRow);
    void deleteRatio(int listRow);
    void pickComponents();
    // Called by the picker after each component pick.
    void aftersel(const PickedMaterial& m);
    void insertLine();
    void deleteLines();
    bool save();

    QTreeWidget* ratioList() const { return m_list; }
    QTableWidget* grid() const { return m_grid; }
    QLineEdit* compositeBox() const { return m_compositeBox; }
    const MixComposite& composite() const { return m_composite; }

private:
    void clearGrid(int lines);
    void renumber();
    void setLine(int row, const QString& name, const QString& spec, const QString& sl, const QString& unit,
                 const QString& id);
    QString cell(int row, int col) const;

    Session& m_s;
    MixComposite m_composite;
    QTreeWidget* m_list;
    QTableWidget* m_grid;
    QLineEdit* m_compositeBox;
};

} // namespace clgl
