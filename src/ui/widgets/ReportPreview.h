#pragma once

#include "reports/Report.h"

#include <QDialog>
#include <QString>

#include <memory>

class QAction;
class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QWidget;

namespace clgl {

struct Session;

// Shows the report of a key (a number is a report id, any other text a report name) in the preview
// window "报表预览", modally over parent. code: the document number the report is for, if any.
void showReportPreview(QWidget* parent, Session& s, const QString& key, const QString& code = {});
// The same with a period (ledger, usage summary, supply details).
void showReportPreview(QWidget* parent, Session& s, const ReportRequest& request);

// The preview window "报表预览": the pages of one prepared report with a tool bar for printing, PDF
// export, zoom and page navigation.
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

    Session& m_s;
    PreparedReport m_report;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_view = nullptr;
    QLabel* m_pageLabel = nullptr;
};

// The preview of a request, not yet shown; nullptr when the template file is missing (the message has
// been shown). A missing catalogue row gives an empty preview.
ReportPreview* createReportPreview(QWidget* parent, Session& s, const ReportRequest& request);

} // namespace clgl
