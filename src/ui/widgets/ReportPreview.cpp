#include "ui/widgets/ReportPreview.h"

#include "reports/ReportPdf.h"
#include "ui/widgets/Guard.h"

#include "reports/ReportRenderer.h"
#include "session/Session.h"
#include "ui/widgets/DialogFileChooser.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace clgl {

using namespace Qt::StringLiterals;

ReportPreview::ReportPreview(Session& s, PreparedReport report, QWidget* parent)
    : QDialog(parent)
    , m_s(s)
    , m_report(std::move(report))
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(u"ReportPreview"_s);
    setWindowTitle(u"报表预览"_s);
    setModal(true);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    m_printer->setPageLayout(reportPageLayout(m_report));
    m_printer->setDocName(m_report.pdfTitle());

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    m_view->setObjectName(u"previewPages"_s);
    connectGuarded(m_view, &QPrintPreviewWidget::paintRequested, this, m_s.prompt,
                   [this](QPrinter* printer) { ReportRenderer(m_report).render(*printer); });
    connectGuarded(m_view, &QPrintPreviewWidget::previewChanged, this, m_s.prompt, &ReportPreview::updatePageLabel);

    auto add = [&](const QString& name, const QString& text, const QKeySequence& key, auto slot) {
        QAction* a = bar->addAction(text);
        a->setObjectName(name);
        if (!key.isEmpty())
            a->setShortcut(key);
        connectGuarded(a, &QAction::triggered, this, m_s.prompt, slot);
        return a;
    };
    add(u"printReport"_s, u"打印"_s, QKeySequence::Print, [this] { print(); });
    add(u"exportPdf"_s, u"导出PDF"_s, QKeySequence(), [this] { askAndExportPdf(); });
    bar->addSeparator();
    add(u"zoomIn"_s, u"放大"_s, QKeySequence::ZoomIn, [this] { m_view->zoomIn(); });
    add(u"zoomOut"_s, u"缩小"_s, QKeySequence::ZoomOut, [this] { m_view->zoomOut(); });
    add(u"fitWidth"_s, u"适合宽度"_s, QKeySequence(), [this] { m_view->fitToWidth(); });
    add(u"fitPage"_s, u"整页"_s, QKeySequence(), [this] { m_view->fitInView(); });
    bar->addSeparator();
    add(u"firstPage"_s, u"首页"_s, QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { setCurrentPage(1); });
    add(u"previousPage"_s, u"上一页"_s, QKeySequence(Qt::Key_PageUp), [this] { setCurrentPage(currentPage() - 1); });
    add(u"nextPage"_s, u"下一页"_s, QKeySequence(Qt::Key_PageDown), [this] { setCurrentPage(currentPage() + 1); });
    add(u"lastPage"_s, u"末页"_s, QKeySequence(Qt::CTRL | Qt::Key_End), [this] { setCurrentPage(pageCount()); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(u"pageLabel"_s);
    m_pageLabel->setContentsMargins(12, 0, 12, 0);
    bar->addWidget(m_pageLabel);
    bar->addSeparator();
    add(u"closePreview"_s, u"关闭"_s, QKeySequence(Qt::Key_Escape), [this] { reject(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);
    m_view->updatePreview();
    m_view->fitInView();
    updatePageLabel();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The view lays its pages out once it has its size; only then can it show page 1 whole.
    QTimer::singleShot(0, this, [this] {
        m_view->fitInView();
        setCurrentPage(1);
    });
}

int ReportPreview::pageCount() const
{
    return m_view->pageCount();
}

int ReportPreview::currentPage() const
{
    return m_view->currentPage();
}

void ReportPreview::setCurrentPage(int page)
{
    m_view->setCurrentPage(qBound(1, page, qMax(1, pageCount())));
    updatePageLabel();
}

QAction* ReportPreview::action(const QString& objectName) const
{
    return findChild<QAction*>(objectName);
}

void ReportPreview::updatePageLabel()
{
    m_pageLabel->setText(u"第 %1 页 / 共 %2 页"_s.arg(currentPage()).arg(pageCount()));
}

void ReportPreview::print()
{
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setWindowTitle(u"打印"_s);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (ReportRenderer(m_report).render(*m_printer) == 0)
        m_s.prompt.warn(u"打印失败, 请检查打印机设置"_s);
}

bool ReportPreview::exportPdf(const QString& file)
{
    // The same refusal as every other PDF the program writes: never over its own files.
    if (const QString refused = refuseOutputFile(m_s, file); !refused.isEmpty()) {
        m_s.prompt.warn(refused);
        return false;
    }
    QString why;
    if (writeReportPdf(m_report, file, &why, OwnFiles::of(m_s)) == 0) {
        m_s.prompt.warn(why);
        return false;
    }
    return true;
}

void ReportPreview::askAndExportPdf()
{
    const QString suggested = QDir(m_s.home).filePath(m_report.pdfTitle() + u".pdf"_s);
    const QString file = fileChooser().saveFile(u"导出PDF"_s, suggested, u"PDF 文件 (*.pdf)"_s);
    if (!file.isEmpty())
        exportPdf(file);
}

ReportPreview* createReportPreview(QWidget* parent, Session& s, const ReportRequest& request)
{
    PreparedReport r = prepareReport(s, request);
    if (r.status == PreparedReport::Status::FileMissing)
        return nullptr;
    return new ReportPreview(s, std::move(r), parent);
}

void showReportPreview(QWidget* parent, Session& s, const ReportRequest& request)
{
    ReportPreview* preview = createReportPreview(parent, s, request);
    if (!preview)
        return;
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowState(preview->windowState() | Qt::WindowMaximized);
    preview->exec();
}

void showReportPreview(QWidget* parent, Session& s, const QString& key, const QString& code)
{
    ReportRequest r;
    r.key = key;
    r.code = code;
    showReportPreview(parent, s, r);
}

} // namespace clgl
