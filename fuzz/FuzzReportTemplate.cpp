// The report template reader: any text is either refused with a reason or read into a template whose
// fields and formats expand without a crash.
#include "FuzzSupport.h"
#include "reports/ReportTemplate.h"

using namespace clgl;
using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::scratch();
    QString why;
    const auto tpl = parseReportTemplate(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), &why);
    fuzz::require(tpl.has_value() || !why.isEmpty());
    if (!tpl)
        return 0;
    const QVariantMap params{{u"ssgc"_s, 7}, {u"date"_s, QDate(2026, 8, 27)}};
    const QVariantMap row{{u"sl"_s, 2.5}, {u"name"_s, u"水泥"_s}};
    expandText(tpl->title, params, row);
    expandText(tpl->subtitle, params, row);
    for (const ReportColumn& c : tpl->columns) {
        formatValue(row.value(c.field), c.format);
        formatValue(1e308, c.format);
        formatValue(-0.005, c.format);
        formatValue(QDate(2026, 8, 27), c.format);
    }
    return 0;
}
