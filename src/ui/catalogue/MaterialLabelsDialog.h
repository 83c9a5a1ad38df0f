#pragma once

#include "catalogue/MaterialService.h"

#include <QDialog>

#include <memory>
#include <vector>

class QPrinter;
class QPrintPreviewWidget;

namespace clgl {

struct Session;

// "材料标签": the labels of the chosen materials as they will print, with printing and PDF export.
class MaterialLabelsDialog : public QDialog {
    Q_OBJECT
public:
    MaterialLabelsDialog(Session& s, std::vector<MaterialRecord> materials, QWidget* parent = nullptr);
    ~MaterialLabelsDialog() override;

    // Writes the labels to a PDF file; tells the operator when it cannot.
    bool exportPdf(const QString& file);

private:
    void print();
    void askAndExportPdf();

    Session& m_s;
    std::vector<MaterialRecord> m_materials;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_view = nullptr;
};

} // namespace clgl
