#include "support/XlsxReader.h"

#include <QProcess>
#include <QXmlStreamReader>

namespace clgl::test {

namespace {
QByteArray member(const QString& path, const QString& name)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

int columnIndex(const QString& ref)
{
    int c = 0;
    for (QChar ch : ref) {
        if (!ch.isLetter())
            break;
        c = c * 26 + (ch.toLatin1() - 'A' + 1);
    }
    return c - 1;
}
} // namespace

std::vector<QStringList> readXlsx(const QString& path)
{
    QStringList shared;
    {
        QXmlStreamReader x(member(path, QStringLiteral("xl/sharedStrings.xml")));
        QString cur;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QStringLiteral("si")) {
                inSi = true;
                cur.clear();
            } else if (x.isStartElement() && x.name() == QStringLiteral("t") && inSi) {
                cur += x.readElementText();
            } else if (x.isEndElement() && x.name() == QStringLiteral("si")) {
                shared << cur;
                inSi = false;
            }
        }
    }
    std::vector<QStringList> rows;
    QXmlStreamReader x(member(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    int rowNo = -1;
    int col = 0;
    QString type;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QStringLiteral("row")) {
            rowNo = x.attributes().value(QStringLiteral("r")).toInt() - 1;
            while (int(rows.size()) <= rowNo)
                rows.emplace_back();
        } else if (x.isStartElement() && x.name() == QStringLiteral("c")) {
            col = columnIndex(x.attributes().value(QStringLiteral("r")).toString());
            type = x.attributes().value(QStringLiteral("t")).toString();
        } else if (x.isStartElement() && x.name() == QStringLiteral("v") && rowNo >= 0) {
            QString v = x.readElementText();
            if (type == QStringLiteral("s"))
                v = shared.value(v.toInt());
            QStringList& r = rows[size_t(rowNo)];
            while (r.size() <= col)
                r << QString();
            r[col] = v;
        }
    }
    return rows;
}

} // namespace clgl::test
