#pragma once

#include "importing/ImportPlan.h"

#include <QDialog>

#include <functional>
#include <vector>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace clgl {

class ImportPreviewModel;
struct Session;

// "从表格导入" (FrmCBGDR): a spreadsheet's rows into one of the targets the opening window offers. The
// columns are matched by their headers and can be chosen by hand; the grid shows each row's verdict;
// "导入" imports the valid rows (catalogue, opening stock) or hands them to the window that opened it
// (a receipt's or a purchase plan's lines). "导出导入模板" writes the target's empty template.
class ImportWindow : public QDialog {
    Q_OBJECT
public:
    // Takes the valid rows of a receipt or plan target into the opening window's grid.
    using Hand = std::function<void(const ImportPreview&)>;

    ImportWindow(Session& s, std::vector<ImportTarget> targets, Hand hand = {}, QWidget* parent = nullptr);
    ~ImportWindow() override;

    ImportTarget target() const;
    void setTarget(ImportTarget t);
    // Reads a file and previews it with its columns matched by their headers; false when unreadable (told).
    bool openFile(const QString& path);
    void chooseFile(); // "选择文件…" through the file chooser
    void setColumn(int field, int column);
    void setHeaderRow(int row); // 1-based
    void refreshPreview();
    bool importRows();     // "导入"
    void exportTemplate(); // "导出导入模板"

    const ImportPreview& preview() const;
    QComboBox* targetBox() const { return m_target; }
    QComboBox* sheetBox() const { return m_sheet; }
    QComboBox* columnBox(int field) const { return m_columnBoxes.at(size_t(field)); }
    QLineEdit* fileEdit() const { return m_file; }
    QDateEdit* dateEdit() const { return m_date; }
    QTableView* previewView() const { return m_view; }
    QLabel* summaryLabel() const { return m_summary; }
    QPushButton* importButton() const { return m_import; }

private:
    void readSheet(const QString& sheet);
    void buildColumnBoxes();
    void showSummary();
    ImportProgress progress(const QString& text, qint64 large);

    Session& m_s;
    std::vector<ImportTarget> m_targets;
    Hand m_hand;
    SheetData m_data;
    QString m_path;
    ImportColumns m_columns;
    bool m_filling = false;

    QComboBox* m_target;
    QLineEdit* m_file;
    QComboBox* m_sheet;
    QSpinBox* m_headerRow;
    QLabel* m_dateLabel;
    QDateEdit* m_date;
    QGridLayout* m_columnGrid;
    std::vector<QComboBox*> m_columnBoxes;
    std::vector<QLabel*> m_columnLabels;
    ImportPreviewModel* m_model;
    QTableView* m_view;
    QLabel* m_summary;
    QPushButton* m_import;
};

} // namespace clgl
