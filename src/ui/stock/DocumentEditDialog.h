#pragma once

#include "catalogue/CatalogueTypes.h"
#include "stock/DocumentChange.h"

#include <QDialog>

class QLabel;

namespace clgl {

class EditorGrid;
struct Session;

// "修改单据": one saved document of any kind in an editable grid. Lines are changed, added and deleted,
// or the whole document voided; every change goes through the document change service, which carries
// it into stock. Closes at once when the number names no live document here.
class DocumentEditDialog : public QDialog {
    Q_OBJECT
public:
    DocumentEditDialog(Session& s, const QString& code, QWidget* parent = nullptr);

    bool loaded() const { return m_loaded; }
    DocType type() const { return m_type; }
    EditorGrid* grid() const { return m_grid; }

    // What the buttons do.
    void addLine();
    void deleteLine();
    bool save();
    bool voidDocument();
    // The rows as the change service takes them.
    std::vector<EditedLine> editedLines() const;
    // The material and party pickers' hand-back, also for tests.
    bool setMaterial(int row, const PickedMaterial& m);
    void setParty(int row, const QString& name, int id, const QString& person = {}, int personId = 0);

protected:
    void reject() override;

private:
    bool reload();
    void onPick(int row, const QString& key);
    void onEdited(int row, const QString& key);
    void copyDocumentValues(int row);
    void recompute();

    Session& m_s;
    QString m_code;
    DocType m_type = DocType::Receipt;
    bool m_loaded = false;
    bool m_recomputing = false;
    EditorGrid* m_grid = nullptr;
};

} // namespace clgl
