/*
 * Shows the given materials as labels in a print preview and lets the operator print them or save
 * them as a PDF. A high-resolution printer owned by the dialog carries the label page layout. The
 * preview and the print command both paint through paintMaterialLabels onto that printer. PDF
 * export instead goes through writeMaterialLabelsPdf with OwnFiles::of for the session, and every
 * failure is shown through the session prompt.
 */
#include "ui/catalogue/MaterialLabelsDialog.h"

#include "catalogue/MaterialLabels.h"
#include "session/Session.h"
#include "ui/widgets/DialogFileChooser.h"
#include "ui/widgets/Guard.h"

#include <QAction>
#include <QDir>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace clgl {

MaterialLabelsDialog::MaterialLabelsDialog(Session& s, std::vector<MaterialRecord> materials, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
    , m_materials(std::move(materials))
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(u"MaterialLabels"_s);
    setWindowTitle(u"材料标签"_s);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // The page layout is set before the preview widget is built on this printer, so the first
    // render already uses label pages.
    m_printer->setPageLayout(materialLabelPageLayout());
    m_printer->setDocName(u"材料标签"_s);

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    // The preview calls this on every refresh, with the printer to draw into.
    connectGuarded(m_view, &QPrintPreviewWidget::paintRequested, this, m_s.prompt,
                   [this](QPrinter* printer) { paintMaterialLabels(*printer, m_materials); });
    auto add = [&](const QString& name, const QString& text, auto slot) {
        QAction* a = bar->addAction(text);
        a->setObjectName(name);
        connectGuarded(a, &QAction::triggered, this, m_s.prompt, slot);
    };
    add(u"printLabels"_s, u"打印"_s, [this] { print(); });
    add(u"exportPdf"_s, u"导出PDF"_s, [this] { askAndExportPdf(); });
    add(u"closeLabels"_s, u"关闭"_s, [this] { reject(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);
    resize(900, 760);
}

MaterialLabelsDialog::~MaterialLabelsDialog() = default;

bool MaterialLabelsDialog::exportPdf(const QString& file)
{
    // A refusal message from refuseOutputFile stops the export before anything is written; both
    // failure paths warn the operator and return false.
    if (const QString refused = refuseOutputFile(m_s, file); !refused.isEmpty()) {
        m_s.prompt.warn(refused);
        return false;
    }
    QString why;
    // A zero return counts as failure, and the reason is filled into why.
    if (writeMaterialLabelsPdf(m_materials, file, &why, OwnFiles::of(m_s)) == 0) {
        m_s.prompt.warn(why);
        return false;
    }
    return true;
}

void MaterialLabelsDialog::print()
{
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setWindowTitle(u"打印"_s);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Paints onto the printer as configured in the print dialog; zero painted counts as a failure.
    if (paintMaterialLabels(*m_printer, m_materials) == 0)
        m_s.prompt.warn(u"打印失败, 请检查打印机设置"_s);
}

void MaterialLabelsDialog::askAndExportPdf()
{
    const QString suggested = QDir(m_s.home).filePath(u"材料标签.pdf"_s);
    const QString file = fileChooser().saveFile(u"导出PDF"_s, suggested, u"PDF 文件 (*.pdf)"_s);
    // An empty file name means the chooser was cancelled, so nothing is exported.
    if (!file.isEmpty())
        exportPdf(file);
}

} // namespace clgl
