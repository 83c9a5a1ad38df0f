/*
 * Writes a PDF through writeOutputFile: the writer opens the temporary, paints it through a 300
 * dpi PDF writer using the caller's callback, and fails when no page was painted or the file
 * reports an error.
 */
#include "util/PdfFile.h"

#include <QFile>
#include <QPdfWriter>

using namespace Qt::StringLiterals;

namespace clgl {

int writePdfFile(const OwnFiles& own, const QString& file, const QPageLayout& layout, const QString& title,
                 const std::function<int(QPagedPaintDevice&)>& paint, QString* error)
{
    constexpr int kPdfResolution = 300;
    int pages = 0;
    const bool written = writeOutputFile(
        own, file,
        [&](const QString& temp) -> QString {
            QFile out(temp);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return u"无法写入文件: "_s + file;
            {
                // The writer's scope ends before close, so QPdfWriter finishes the document into
                // the file first.
                QPdfWriter pdf(&out);
                pdf.setResolution(kPdfResolution);
                pdf.setPageLayout(layout);
                pdf.setTitle(title);
                pdf.setCreator(u"青杉工程项目材料管理"_s);
                pages = paint(pdf);
            }
            out.close();
            return pages > 0 && out.error() == QFileDevice::NoError ? QString() : u"无法写入文件: "_s + file;
        },
        error);
    // pages can be positive while the result is 0, when the recheck or the rename fails.
    return written ? pages : 0;
}

} // namespace clgl
