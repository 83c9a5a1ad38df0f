// The spreadsheet reader: whatever the bytes (a .csv in any encoding, a damaged or hostile workbook), it
// reads within its bounds or refuses with a reason, and a refusal carries no rows.
#include "FuzzSupport.h"
#include "importing/SheetReader.h"

using namespace clgl;
using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::scratch();
    SheetLimits limits;
    limits.maxRows = 500;
    limits.maxColumns = 64;
    limits.maxUnpackedBytes = 1 << 20;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& sheet : {QString(), u"Sheet2"_s}) {
        const SheetData d = readSheetBytes(bytes, sheet, limits);
        fuzz::require(d.ok() || d.rows.empty());
        fuzz::require(int(d.rows.size()) <= limits.maxRows);
        for (const QStringList& row : d.rows)
            fuzz::require(row.size() <= limits.maxColumns);
    }
    return 0;
}
