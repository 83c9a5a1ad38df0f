/*
 * Reads an .xlsx file back for assertions by piping two archive members through the external unzip
 * tool. The shared-string table is read first, then the first worksheet. Each cell is placed by
 * its A1 reference into rows indexed by the row number. Cells of type s are replaced by their
 * shared text, and other cell values are kept as written.
 */
#include "support/XlsxReader.h"

#include <QProcess>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace clgl::test {

namespace {
QByteArray member(const QString& path, const QString& name)
{
    QProcess p;
    p.start(u"unzip"_s, {u"-p"_s, path, name});
    // Waits up to 30 seconds; a missing member or tool yields an empty array, which parses to no
    // strings or rows.
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

int columnIndex(const QString& ref)
{
    int c = 0;
    for (QChar ch : ref) {
        if (!ch.isLetter())
            break;
        // The letters are read in base 26 with A=1: "C7" gives 3 and "AB12" gives 1*26+2 = 28, and
        // the zero-based results are 2 and 27. Only uppercase Latin letters give meaningful
        // values.
        c = c * 26 + (ch.toLatin1() - 'A' + 1);
    }
    return c - 1;
}
} // namespace

std::vector<QStringList> readXlsx(const QString& path)
{
    QStringList shared;
    {
        QXmlStreamReader x(member(path, u"xl/sharedStrings.xml"_s));
        QString cur;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"si"_s) {
                inSi = true;
                cur.clear();
            } else if (x.isStartElement() && x.name() == u"t"_s && inSi) {
                // A rich-text item splits its text over several t elements, which are joined into
                // one string.
                cur += x.readElementText();
            } else if (x.isEndElement() && x.name() == u"si"_s) {
                shared << cur;
                inSi = false;
            }
        }
    }
    std::vector<QStringList> rows;
    QXmlStreamReader x(member(path, u"xl/worksheets/sheet1.xml"_s));
    int rowNo = -1;
    int col = 0;
    QString type;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"row"_s) {
            // Skipped row numbers leave empty rows, so index 0 always stands for sheet row 1.
            rowNo = x.attributes().value(u"r"_s).toInt() - 1;
            while (int(rows.size()) <= rowNo)
                rows.emplace_back();
        } else if (x.isStartElement() && x.name() == u"c"_s) {
            col = columnIndex(x.attributes().value(u"r"_s).toString());
            type = x.attributes().value(u"t"_s).toString();
        } else if (x.isStartElement() && x.name() == u"v"_s && rowNo >= 0) {
            QString v = x.readElementText();
            if (type == u"s"_s)
                v = shared.value(v.toInt());
            QStringList& r = rows[size_t(rowNo)];
            // Skipped cells are padded as empty strings to the left of the value.
            while (r.size() <= col)
                r << QString();
            r[col] = v;
        }
    }
    return rows;
}

} // namespace clgl::test
