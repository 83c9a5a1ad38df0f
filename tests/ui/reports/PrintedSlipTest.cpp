// A printed slip read back as the office would: rendered to PDF, rasterised and scanned.
#include "core/reports/ReportFixture.h"

#include "catalogue/MaterialLabels.h"
#include "documents/SlipCode.h"
#include "reports/ReportPdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace clgl::test {

namespace {

// The codes a scanner program reads from a picture.
QStringList scanImage(const QString& png)
{
    const QString zbar = QStandardPaths::findExecutable(u"zbarimg"_s);
    EXPECT_FALSE(zbar.isEmpty()) << "scripts/install-deps.sh installs zbar-tools";
    QProcess scan;
    scan.start(zbar, {u"--raw"_s, u"-q"_s, u"--set"_s, u"*.enable=0"_s, u"--set"_s, u"qrcode.enable=1"_s, png});
    EXPECT_TRUE(scan.waitForFinished(60000));
    return QString::fromUtf8(scan.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The text of a PDF and the picture of its first page, at 150 dots per inch.
struct PdfRead {
    QString text;
    QString firstPage; // a PNG file
};

PdfRead readPdf(const QString& pdf, const QDir& work)
{
    PdfRead out;
    const QString toPng = QStandardPaths::findExecutable(u"pdftoppm"_s);
    const QString toText = QStandardPaths::findExecutable(u"pdftotext"_s);
    EXPECT_FALSE(toPng.isEmpty() || toText.isEmpty()) << "scripts/install-deps.sh installs poppler-utils";
    QProcess text;
    text.start(toText, {u"-layout"_s, pdf, u"-"_s});
    EXPECT_TRUE(text.waitForFinished(60000));
    out.text = QString::fromUtf8(text.readAllStandardOutput());
    QProcess raster;
    const QString png = work.filePath(QFileInfo(pdf).completeBaseName());
    raster.start(toPng, {u"-r"_s, u"150"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-png"_s, u"-singlefile"_s, pdf, png});
    EXPECT_TRUE(raster.waitForFinished(60000));
    out.firstPage = png + u".png"_s;
    // The pictures under docs/ come from here (CLGL_SCREENSHOTS=dir).
    if (const QString dir = qEnvironmentVariable("CLGL_SCREENSHOTS"); !dir.isEmpty()) {
        QFile::remove(QDir(dir).filePath(QFileInfo(out.firstPage).fileName()));
        QFile::copy(out.firstPage, QDir(dir).filePath(QFileInfo(out.firstPage).fileName()));
    }
    return out;
}

} // namespace

class PrintedSlipTest : public ReportTest {};

// The receipt printed to PDF, its first page rasterised and its QR code decoded by a scanner program:
// the code names the document, and the amount is printed in capitals beside its total.
TEST_F(PrintedSlipTest, APrintedReceiptScansBackToItsDocument)
{
    const QString code = u"0A01IN202608270001"_s;
    addReceiptLine(code, 1, u"普通硅酸盐水泥"_s, u"P.O42.5"_s, u"吨"_s, 20, 500.05);
    addReceiptLine(code, 2, u"中砂"_s, u""_s, u"立方米"_s, 0.5, 0.02);
    setReceiptTotals(code, 10001.01, 0);

    const QDir home(m_tdb->home());
    const QString pdf = home.filePath(u"printed-slip.pdf"_s);
    const ReportPdfOutcome o = renderReportPdf(*m_s, {u"入库单"_s, code}, pdf);
    ASSERT_TRUE(o.ok) << o.error.toStdString();
    const PdfRead read = readPdf(pdf, home);
    EXPECT_TRUE(read.text.contains(u"壹万零壹元零壹分"_s)) << read.text.toStdString();
    const QStringList codes = scanImage(read.firstPage);
    ASSERT_EQ(codes.size(), 1);
    const auto ref = readSlipCode(*m_db, codes.front());
    ASSERT_TRUE(ref.has_value()) << codes.front().toStdString();
    EXPECT_EQ(ref->code, code);
    EXPECT_EQ(ref->xmid, 7);
}

// A sheet of labels: 24 to a page, each scanning to its material.
TEST_F(PrintedSlipTest, ALabelSheetScansBackToItsMaterials)
{
    std::vector<MaterialRecord> materials;
    for (int i = 1; i <= 25; ++i)
        materials.push_back(
            {.id = QString::number(1000 + i),
             .name = i == 1 ? u"热轧带肋钢筋 HRB400E 抗震 盘螺 直条 定尺十二米 双面 防锈处理"_s : u"材料%1"_s.arg(i),
             .spec = u"Φ%1"_s.arg(i),
             .unit = u"吨"_s});
    const QDir home(m_tdb->home());
    const QString pdf = home.filePath(u"label-sheet.pdf"_s);
    QString why;
    EXPECT_EQ(writeMaterialLabelsPdf(materials, pdf, &why), 2) << why.toStdString();
    const PdfRead read = readPdf(pdf, home);
    EXPECT_TRUE(read.text.contains(u"材料24"_s));
    EXPECT_TRUE(read.text.contains(u"Φ12"_s));
    // A hand scanner reads one label at a time: each label of the first sheet cut out and scanned.
    const QImage page(read.firstPage);
    ASSERT_FALSE(page.isNull());
    const QRect area = materialLabelPageLayout().paintRectPixels(150);
    const double w = double(area.width()) / kLabelColumns, h = double(area.height()) / kLabelRows;
    QStringList codes;
    for (int slot = 0; slot < kLabelColumns * kLabelRows; ++slot) {
        const QRect cell(int(area.left() + (slot % kLabelColumns) * w), int(area.top() + (slot / kLabelColumns) * h),
                         int(w), int(h));
        const QString file = home.filePath(u"label.png"_s);
        ASSERT_TRUE(page.copy(cell).save(file));
        const QStringList read = scanImage(file);
        EXPECT_EQ(read, QStringList{materialLabelCode(QString::number(1001 + slot))}) << slot;
        codes << read;
    }
    for (const QString& c : codes)
        EXPECT_TRUE(readMaterialLabel(c).has_value()) << c.toStdString();
}

} // namespace clgl::test
