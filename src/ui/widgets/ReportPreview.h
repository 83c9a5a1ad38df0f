#pragma once

#include "reports/Report.h"
#include "reports/ReportLayout.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

class QAction;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QPrinter;
class QWidget;

namespace clgl {

struct Session;

// Shows the report of a key (a number is a report id, any other text a report name) in the preview
// window "报表预览", modally over parent. code: the document number the report is for, if any.
void showReportPreview(QWidget* parent, Session& s, const QString& key, const QString& code = {});
// The same with a period (ledger, usage summary, supply details).
void showReportPreview(QWidget* parent, Session& s, const ReportRequest& request);

// The preview window "报表预览": the pages of one prepared report with a tool bar for printing, PDF
// export, zoom and page navigation. The report is laid out once when the window opens; a page is
// painted only when it comes into view, so a form of thousands of pages shows its first page at once.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    ReportPreview(Session& s, PreparedReport report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const PreparedReport& report() const { return m_report; }
    int pageCount() const;
    int currentPage() const;
    void setCurrentPage(int page);
    // Writes the report to a PDF file; tells the operator when it cannot.
    bool exportPdf(const QString& file);
    QAction* action(const QString& objectName) const;

protected:
    // Opens on the top of page 1 with the whole page in view.
    void showEvent(QShowEvent* e) override;

private:
    void print();
    void askAndExportPdf();
    void updatePageLabel();
    void zoom(double factor);
    void fitPage();
    void fitWidth();
    int pageAtViewTop() const;

    Session& m_s;
    PreparedReport m_report;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<ReportLayout> m_layout; // nullptr for a report that was not loaded: one empty page
    QGraphicsScene* m_scene = nullptr;
    QGraphicsView* m_view = nullptr;
    QLabel* m_pageLabel = nullptr;
    std::vector<QRectF> m_pages; // scene rectangle of each page
    int m_current = 1;
    bool m_moving = false; // a page change of our own is scrolling the view
};

// The preview of a request, not yet shown; nullptr when the template file is missing (the message has
// been shown). A missing catalogue row gives an empty preview.
ReportPreview* createReportPreview(QWidget* parent, Session& s, const ReportRequest& request);

} // namespace clgl
