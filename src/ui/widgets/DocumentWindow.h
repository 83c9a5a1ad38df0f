#pragma once

#include "catalogue/CatalogueTypes.h"
#include "documents/DocumentSave.h"
#include "ui/widgets/EditorGrid.h"

#include <QWidget>

#include <functional>
#include <vector>

class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;

namespace clgl {

class Prompter;
struct Session;

// The shape every document window shares: a header form above an entry grid built from the kind's line
// fields, an optional list on the left, a row of buttons under the grid, and the habits of saving,
// quitting and closing. A kind adds its header fields and buttons, and supplies what a save does and
// how the window starts afresh.
class DocumentWindow : public QWidget {
    Q_OBJECT
public:
    struct Shape {
        QString objectName;              // `FrmRKD`, …
        QString title;                   // "材料入库", …
        std::vector<GridColumn> columns; // from the kind's line fields
        int freshLines = 20;             // lines of an empty document
        QString reportName;              // the printed form offered after a save
        QString heading;                 // a large title above the header; none when empty
        QString frame;                   // header, grid and buttons framed under this title; none when empty
        QStringList pickedKeys;          // cells filled only by a picker (name, spec, unit, …): read-only
        QString quantityKey = u"sl"_s;   // the cell a refused save puts the cursor on
    };

    DocumentWindow(Session& s, Shape shape, QWidget* parent = nullptr);

    EditorGrid* grid() const { return m_grid; }
    QWidget* sideList() const { return m_side; }

    // What the buttons do. save() runs the kind's save through the guard: a database failure is shown
    // and the window keeps everything typed.
    bool save();
    // Inserts an empty line before the current one (at the end when there is none).
    virtual void addLine();
    void deleteLines();
    void quit();
    // Back to a new empty document.
    virtual void reset() = 0;
    // Closes the window (its MDI frame when it has one); the close habits still ask about typed lines.
    void closeWindow();

protected:
    // The kind's save of what the controls hold.
    virtual SaveOutcome saveDocument() = 0;
    // After a line was inserted or lines were deleted (totals, locked cells).
    virtual void linesChanged() {}
    // After a save wrote the document and the window started afresh.
    virtual void afterSaved(const SaveOutcome&) {}
    // A refused save, before the cursor goes to the failing line's quantity.
    virtual void refused(const SaveOutcome&) {}
    // The printed form offered after a save (the shape's by default).
    virtual QString printedForm() const { return m_shape.reportName; }

    // Building blocks for the kind's constructor.
    QGridLayout* headerForm() const { return m_form; }
    void addField(int row, int column, const QString& label, QWidget* field);
    void addField(int row, int column, const QString& label, QLayout* field);
    QLabel* newNumberLabel();
    QDateEdit* newDateEdit();
    // A field filled only by a picker: read-only, with a tool tip that says so, and its "..." button.
    QLineEdit* pickerField(const QString& tip, std::function<void()> pick, QLayout** layout);
    QPushButton* addButton(const QString& caption, std::function<void()> action);
    // Puts the list on the left of the header and grid, or above them (once, before the window is shown).
    void setSideList(QWidget* side, int width, Qt::Orientation along = Qt::Horizontal);
    // Empties the grid to the fresh lines.
    void resetLines();
    // Makes the picked cells of every line read-only (after the window filled lines).
    void lockPickedCells();
    // The conversion unit and factor columns offer the catalogue's values of the line's material (a blank
    // choice first), or nothing when the catalogue has none.
    void offerConversion(int row);
    // When a conversion cell was edited: both cells from the catalogue, or both emptied.
    void fillConversion(int row, bool filled);
    // A material label scanned into the grid adds its material as the picker of the mode would hand it
    // back (the same refusals); any other code is refused with a message.
    void takeScans(std::function<PickMode()> mode, std::function<void(const PickedMaterial&)> add);
    // The first line whose name is empty; a new line at the end when every line has one.
    int firstFreeLine();
    int lineWithMaterial(const QString& clid) const;
    // True when any cell of any line holds text.
    bool anyText() const;

    void closeEvent(QCloseEvent* e) override;

    Session& m_s;
    bool m_filling = false; // cells are being filled by the window, not typed

private:
    const Shape m_shape;
    EditorGrid* m_grid;
    QWidget* m_header;
    QGridLayout* m_form;
    QHBoxLayout* m_buttons;
    QSplitter* m_split;
    QWidget* m_side = nullptr;
};

} // namespace clgl
