// set.ini as an edited or damaged file: its values decode and its lines parse without a crash, and
// encoding a decoded value gives the value back.
#include "FuzzSupport.h"
#include "session/ConnectionSettings.h"

using namespace clgl;
using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString plain = decodeset(text);
    fuzz::require(decodeset(encodeset(plain)) == plain);
    const QStringList lines = text.split(QLatin1Char('\n'));
    const ConnectionSettings s = parseConnection(lines.value(0), lines.value(1));
    connectionParams(s, fuzz::scratch().path());
    settingsWindowSeesNetwork(lines.value(0));
    readSetIni(fuzz::withFile(u"set.ini"_s, data, size));
    return 0;
}
