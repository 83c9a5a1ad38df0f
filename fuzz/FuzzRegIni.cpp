// reg.ini as an edited or damaged file: read without a crash, every field on one line.
#include "FuzzSupport.h"
#include "session/SiteFile.h"

using namespace clgl;
using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString content = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const SiteTexts t = parseSiteFile(content);
    for (const QString& f : {t.title, t.homePage, t.serviceUrl, t.phone, t.address, t.relayHost})
        fuzz::require(!f.contains(QLatin1Char('\n')));
    readSiteFile(fuzz::withFile(u"reg.ini"_s, data, size));
    return 0;
}
