/*
 * Shows a prepared report as a column of pages in a graphics view, with a tool bar that drives
 * printing, PDF export, zoom and page moves. The constructor lays the report out once at 300 dpi,
 * places one PageItem per page from top to bottom with a 12-point gap, and keeps each page's scene
 * rectangle in m_pages. Every page, zoom and fit method indexes m_pages by the 1-based m_current.
 * When the user scrolls, m_current follows the page at the view's top edge. The zoom, fit and page
 * methods set m_moving while they move the view, so the scroll handler leaves m_current alone;
 * they then call setCurrentPage to place the page and update the label.
 */
#include "ui/widgets/ReportPreview.h"

#include "reports/ReportPdf.h"
#include "ui/widgets/Guard.h"

#include "reports/ReportRenderer.h"
#include "session/Session.h"
#include "ui/widgets/DialogFileChooser.h"

#include <QAction>
#include <QDir>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace clgl {

using namespace Qt::StringLiterals;

namespace {

// The pages are laid out at the resolution of the PDF, so the preview shows what prints.
constexpr double kLayoutDpi = 300;
// The gap is in scene units, which are points. Half of it is kept above a page that is brought to
// the top, and around a page that is fitted.
constexpr double kPageGap = 12; // points between pages

// One page of the preview, painted when the view shows it. Scene units are points.
class PageItem : public QGraphicsItem {
public:
    PageItem(const ReportLayout* layout, int index, const QPageLayout& page)
        : m_layout(layout)
        , m_index(index)
        , m_page(page)
    {
        // The painted page is cached in device pixels, so scrolling back over a page does not run
        // the renderer again until the view's transform changes.
        setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    }
    // The whole sheet in points, margins included, with its top-left corner at the item's origin;
    // an A4 portrait page is about 595 by 842.
    QRectF boundingRect() const override { return QRectF(QPointF(0, 0), m_page.fullRect(QPageLayout::Point).size()); }
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        p->fillRect(boundingRect(), Qt::white);
        p->setPen(QColor(160, 160, 160));
        p->drawRect(boundingRect());
        // With no layout (the report was not loaded), the item stays a blank sheet with a border.
        if (!m_layout)
            return;
        p->save();
        // Layout coordinates are 300-dpi pixels inside the printable area, so the painter moves to
        // the margin's corner and scales by 72/300 = 0.24: 300 layout units become 72 points, one
        // inch.
        p->translate(m_page.paintRect(QPageLayout::Point).topLeft());
        p->scale(72.0 / kLayoutDpi, 72.0 / kLayoutDpi);
        ReportRenderer::paintPage(*p, *m_layout, m_index);
        p->restore();
    }

private:
    const ReportLayout* m_layout;
    int m_index;
    QPageLayout m_page;
};

} // namespace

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
    // The printer takes the same page layout as the preview, so a print has the sheet and margins
    // shown on screen.
    m_printer->setPageLayout(reportPageLayout(m_report));
    m_printer->setDocName(m_report.pdfTitle());

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const QPageLayout page = reportPageLayout(m_report);
    if (m_report.ready()) {
        // The layout area is the printable rectangle in inches times 300; an 8 by 10 inch area
        // becomes 2400 by 3000 layout units.
        const QRectF area(QPointF(0, 0), page.paintRect(QPageLayout::Inch).size() * kLayoutDpi);
        m_layout = std::make_unique<ReportLayout>(m_report, area, kLayoutDpi);
    }
    m_scene = new QGraphicsScene(this);
    m_scene->setBackgroundBrush(QColor(128, 128, 128));
    // A report without a layout still gets one page, so m_pages is never empty and
    // m_pages[m_current - 1] stays in range.
    const int count = m_layout ? int(m_layout->pages().size()) : 1;
    double y = 0;
    for (int i = 0; i < count; ++i) {
        auto* item = new PageItem(m_layout.get(), i, page);
        item->setPos(0, y);
        m_scene->addItem(item);
        m_pages.push_back(item->sceneBoundingRect());
        // Pages are stacked downward: with 842-point pages, the second starts at y = 854 and the
        // third at 1708.
        y += item->boundingRect().height() + kPageGap;
    }
    // The scene reaches one gap beyond the pages on every side, so the first and last pages have
    // grey around them.
    m_scene->setSceneRect(m_scene->itemsBoundingRect().adjusted(-kPageGap, -kPageGap, kPageGap, kPageGap));
    m_view = new QGraphicsView(m_scene, this);
    m_view->setObjectName(u"previewPages"_s);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setRenderHint(QPainter::TextAntialiasing);
    m_view->setDragMode(QGraphicsView::ScrollHandDrag);
    // A scroll made by the user moves the current page to the one at the view's top. Scrolls made
    // by setCurrentPage, zoom or the fits are skipped through m_moving.
    connectGuarded(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, m_s.prompt, [this] {
        if (m_moving)
            return;
        m_current = pageAtViewTop();
        updatePageLabel();
    });

    // Each action gets an object name so that action() can find it, and its slot runs through
    // connectGuarded with the session prompt.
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
    add(u"zoomIn"_s, u"放大"_s, QKeySequence::ZoomIn, [this] { zoom(1.25); });
    add(u"zoomOut"_s, u"缩小"_s, QKeySequence::ZoomOut, [this] { zoom(0.8); });
    add(u"fitWidth"_s, u"适合宽度"_s, QKeySequence(), [this] { fitWidth(); });
    add(u"fitPage"_s, u"整页"_s, QKeySequence(), [this] { fitPage(); });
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
    fitPage();
    updatePageLabel();
}

ReportPreview::~ReportPreview()
{
    // the view scrolls while the window's children go: nothing of this window may answer then
    disconnect(m_view->verticalScrollBar(), nullptr, this, nullptr);
    // updatePageLabel checks this pointer, so clearing it makes any late label update do nothing.
    m_pageLabel = nullptr;
}

void ReportPreview::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The view lays its pages out once it has its size; only then can it show page 1 whole.
    QTimer::singleShot(0, this, [this] {
        fitPage();
        setCurrentPage(1);
    });
}

int ReportPreview::pageCount() const
{
    return int(m_pages.size());
}

int ReportPreview::currentPage() const
{
    return m_current;
}

void ReportPreview::setCurrentPage(int page)
{
    // The page is clamped to 1..pageCount, and to at least 1: page 0 becomes 1, and page 6 of 5
    // becomes 5.
    m_current = qBound(1, page, qMax(1, pageCount()));
    // m_moving holds off the scroll handler, which would otherwise work out the page again from
    // the view top while centerOn scrolls.
    m_moving = true;
    const QRectF r = m_pages[size_t(m_current - 1)];
    const QRectF shown = m_view->mapToScene(m_view->viewport()->rect()).boundingRect();
    // Centering on the page top, less half a gap, plus half the visible height puts the view's top
    // edge 6 points above the page, so the page shows from its top.
    m_view->centerOn(r.center().x(), r.top() - kPageGap / 2 + shown.height() / 2);
    m_moving = false;
    updatePageLabel();
}

int ReportPreview::pageAtViewTop() const
{
    // One point below the view's top edge absorbs rounding. A page counts as reached once its top
    // less a full gap is at or above that line: with the view top at 848 and page 2 at 854, 849 ≥
    // 842 picks page 2.
    const double top = m_view->mapToScene(QPoint(0, 0)).y() + 1;
    int page = 1;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i].top() - kPageGap <= top)
            page = int(i + 1);
    }
    return page;
}

void ReportPreview::zoom(double factor)
{
    m_moving = true;
    // scale multiplies the current transform, so zooming in and then out (1.25 × 0.8) gives back
    // the same scale.
    m_view->scale(factor, factor);
    m_moving = false;
    // The current page is placed again, because scaling moves the view.
    setCurrentPage(m_current);
}

void ReportPreview::fitPage()
{
    m_moving = true;
    // The current page, with half a gap on each side, is fitted whole while keeping its
    // proportions.
    m_view->fitInView(m_pages[size_t(m_current - 1)].adjusted(-kPageGap / 2, -kPageGap / 2, kPageGap / 2, kPageGap / 2),
                      Qt::KeepAspectRatio);
    m_moving = false;
    setCurrentPage(m_current);
}

void ReportPreview::fitWidth()
{
    m_moving = true;
    const QRectF r = m_pages[size_t(m_current - 1)];
    // The width left after room for a vertical scroll bar, so the page still fits once the bar
    // appears.
    const double w = m_view->viewport()->width() - m_view->verticalScrollBar()->sizeHint().width();
    // For example, 607 free pixels and a 595-point page give f = 607 / (595 + 12) = 1.0.
    const double f = w / (r.width() + kPageGap);
    // setTransform replaces any earlier zoom instead of multiplying it.
    m_view->setTransform(QTransform::fromScale(f, f));
    m_moving = false;
    setCurrentPage(m_current);
}

QAction* ReportPreview::action(const QString& objectName) const
{
    return findChild<QAction*>(objectName);
}

void ReportPreview::updatePageLabel()
{
    if (!m_pageLabel)
        return;
    m_pageLabel->setText(u"第 %1 页 / 共 %2 页"_s.arg(currentPage()).arg(pageCount()));
}

void ReportPreview::print()
{
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setWindowTitle(u"打印"_s);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The renderer draws through the printer as set in the dialog; a result of 0 is taken as a
    // failed print.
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
    // A result of 0 means nothing was written, and why then holds the message that is shown.
    if (writeReportPdf(m_report, file, &why, OwnFiles::of(m_s)) == 0) {
        m_s.prompt.warn(why);
        return false;
    }
    return true;
}

void ReportPreview::askAndExportPdf()
{
    // The suggested file is the report's PDF title in the session home folder; an empty answer
    // from the chooser means it was cancelled.
    const QString suggested = QDir(m_s.home).filePath(m_report.pdfTitle() + u".pdf"_s);
    const QString file = fileChooser().saveFile(u"导出PDF"_s, suggested, u"PDF 文件 (*.pdf)"_s);
    if (!file.isEmpty())
        exportPdf(file);
}

ReportPreview* createReportPreview(QWidget* parent, Session& s, const ReportRequest& request)
{
    PreparedReport r = prepareReport(s, request);
    // Only a missing template file stops the preview. Any other status still builds a window,
    // which may have no layout and one blank page.
    if (r.status == PreparedReport::Status::FileMissing)
        return nullptr;
    return new ReportPreview(s, std::move(r), parent);
}

void showReportPreview(QWidget* parent, Session& s, const ReportRequest& request)
{
    ReportPreview* preview = createReportPreview(parent, s, request);
    if (!preview)
        return;
    // The window deletes itself when it closes, and exec blocks until then.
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
