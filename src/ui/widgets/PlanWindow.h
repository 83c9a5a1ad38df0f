#pragma once

#include "catalogue/CatalogueTypes.h"
#include "plans/PlanLine.h"
#include "ui/widgets/EditorGrid.h"
#include "ui/widgets/PlanListPanel.h"

#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace clgl {

struct Session;

// The shape both plan windows share: the list of the kind's live plans on the left (its query options,
// open, void and delete), the editor of one plan on the right (a header form, the entry grid built from
// the kind's line columns, the plan's total, a row of buttons). A kind adds its header fields and
// buttons, and supplies its services: save, open, void, delete, the list and its authors.
class PlanWindow : public QWidget {
    Q_OBJECT
public:
    struct Shape {
        QString objectName;              // `frmysjh`, `frmcgjh`
        QString title;                   // the caption, also the editor's frame
        PlanListPanel::Texts list;       // the list beside the editor
        std::vector<GridColumn> columns; // from the kind's line fields
        QString quantityKey;             // the planned quantity: where a refused save puts the cursor
        QString table;                   // the kind's table, for the number a new plan shows
        QString codeLabel;               // "预算单号:"
        QString nameLabel;               // "预算单名称:"
        QString totalLabel;              // "预算总金额:"
        QString deleteQuestion;          // asked before lines are deleted
    };
    using Buttons = std::vector<std::pair<QString, std::function<void()>>>;

    PlanWindow(Session& s, Shape shape, QWidget* parent = nullptr);

    EditorGrid* grid() const { return m_grid; }
    PlanListPanel* list() const { return m_list; }
    QLabel* codeLabel() const { return m_code; }
    QLineEdit* nameEdit() const { return m_name; }
    QLabel* totalLabel() const { return m_total; }

    // What the buttons and the list do. Each call into the services runs through the guard: a failure is
    // shown and the window keeps what it holds.
    void newPlan(); // "新建"
    void pickMaterials();
    void aftersel(const PickedMaterial& m);
    void addLine();
    void deleteLines();
    bool save();
    void quit();
    void openPlan(const QString& code);
    void voidPlan(const QString& code);
    void deletePlan(const QString& code);
    void runQuery();

protected:
    // The kind's services.
    virtual SaveOutcome savePlan() = 0;
    // Opens a stored plan through the kind's service and shows it (showPlan); false when refused.
    virtual bool showStored(const QString& code) = 0;
    virtual bool voidStored(const QString& code) = 0;
    virtual bool deleteStored(const QString& code) = 0;
    virtual std::vector<PlanSummary> storedPlans(const PlanListQuery& q) = 0;
    virtual QStringList authors() = 0;
    // The kind's header fields of a new plan.
    virtual void clearHeader() = 0;
    // Whether a picked material may go into the lines (the kind has told why not).
    virtual bool pickAllowed(const PickedMaterial&) { return true; }

    // Building blocks for the kind's constructor: header rows under the number and the name (row 0),
    // then the note and the total under the kind's rows, and the buttons.
    void addField(int row, int column, const QString& label, QWidget* field);
    void addField(int row, int column, const QString& label, QLayout* field);
    // The note on `row`, the total on the next one with `beside` (may be null) left of it.
    void addNoteAndTotal(int row, QWidget* beside = nullptr);
    // The buttons under the grid: `first` before "新建", `beforeQuit` between "保存" and "退出".
    void addButtons(const Buttons& first = {}, const Buttons& beforeQuit = {});
    QWidget* editor() const { return m_editor; }
    QDateEdit* newDateEdit();

    // The common part of a shown plan: its number, name, note and lines.
    void showPlan(const QString& code, const QString& name, const QString& note, const std::vector<PlanLine>& lines);
    // The grid's lines; the grid filled with lines (20 line rows at least).
    std::vector<PlanLine> lines() const;
    void showLines(const std::vector<PlanLine>& lines);
    QString note() const;
    void updateTotal();

    // What is typed, against what was last shown or saved: a close asks only when it differs.
    QString typedSnapshot() const;
    bool unsaved() const { return typedSnapshot() != m_shownSnapshot; }
    void closeEvent(QCloseEvent* e) override;

    Session& m_s;
    QString m_opened; // the plan being edited; empty for a new plan
    QString m_shownSnapshot;

private:
    void putMaterial(const PickedMaterial& m);
    void updateAmount(int row);

    const Shape m_shape;
    PlanListPanel* m_list;
    QWidget* m_editor;
    QGridLayout* m_head;
    EditorGrid* m_grid;
    QHBoxLayout* m_buttons;
    QLabel* m_code;
    QLineEdit* m_name;
    QPlainTextEdit* m_note;
    QLabel* m_total;
};

} // namespace clgl
