#pragma once

#include "rental/RentalModification.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace clgl {

class EditorGrid;
struct Session;

// The modification window "修改单据" of a saved rental or return document: its lines to correct, add
// or remove, and the voiding of the whole document.
class RentalEditDialog : public QDialog {
    Q_OBJECT
public:
    RentalEditDialog(Session& s, const QString& code, QWidget* parent = nullptr);

    RentalDocumentKind kind() const { return m_kind; }
    void load();
    void pickMaterial(int row);
    void addLine();
    void deleteLines();
    bool save();
    bool voidDocument();
    void quit();

    EditorGrid* grid() const { return m_grid; }
    QLabel* kindLabel() const { return m_kindLabel; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* deleteButton() const { return m_delete; }

private:
    void onLineEdited(int row, const QString& key);
    std::vector<RentalReturnLine> returnLines() const;

    Session& m_s;
    QString m_code;
    RentalDocumentKind m_kind = RentalDocumentKind::None;
    int m_lb = 1;
    QLabel* m_kindLabel = nullptr;
    EditorGrid* m_grid = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    bool m_filling = false;
};

} // namespace clgl
