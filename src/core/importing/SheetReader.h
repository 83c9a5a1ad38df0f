#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace clgl {

// How much of an outside file the reader takes: the file itself, what its archive unpacks to (a small
// file that unpacks to gigabytes is refused, not unpacked), its rows and its columns.
struct SheetLimits {
    qint64 maxFileBytes = 200LL * 1024 * 1024;
    qint64 maxUnpackedBytes = 200LL * 1024 * 1024;
    int maxRows = 200000;
    int maxColumns = 256;
};

// A sheet as text cells, row by row from the sheet's first row (empty rows kept, so a row's index is
// its row number − 1). Numbers are written out in plain decimals ("12.5", never "1.25E1"), dates as
// "yyyy-MM-dd", formulas as the value the spreadsheet program saved with them.
struct SheetData {
    QStringList sheets; // the workbook's sheet names in order (one unnamed sheet for a .csv)
    QString sheet;      // the sheet read
    std::vector<QStringList> rows;
    QString error; // why nothing was read; empty when the file was read
    bool ok() const { return error.isEmpty(); }
};

// Reads the named sheet (the first when empty) of an .xlsx workbook, or a .csv file in UTF-8 (with or
// without a byte-order mark) or GBK, chosen by the file's contents; never writes anything of it to disk.
SheetData readSheet(const QString& path, const QString& sheet = {}, const SheetLimits& limits = {});
// The same from the file's bytes (an .xlsx is known by its zip signature).
SheetData readSheetBytes(const QByteArray& bytes, const QString& sheet = {}, const SheetLimits& limits = {});

// A .csv's text: UTF-8 when it starts with the UTF-8 byte-order mark or is valid UTF-8, else GBK (as
// spreadsheet programs write it on Chinese systems). The mark is dropped.
QString decodeCsvText(const QByteArray& bytes);

// A number cell's value as plain decimal text: up to 15 significant digits, no exponent, no "-0".
QString plainNumber(double v);

} // namespace clgl
