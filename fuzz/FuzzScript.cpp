// The script reader: any input is either refused or read into steps whose arguments are read without
// a crash (a wrong type refused by a ScriptError); an argument read as a whole number is one.
#include "FuzzSupport.h"
#include "script/ScriptSteps.h"

#include <QJsonDocument>

#include <cmath>

using namespace clgl;
using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QJsonParseError pe{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)), &pe);
    if (pe.error != QJsonParseError::NoError)
        return 0;
    QString why;
    const std::optional<QJsonArray> steps = scriptSteps(doc, &why);
    fuzz::require(steps.has_value() || !why.isEmpty());
    if (!steps)
        return 0;
    for (const QJsonValue& step : *steps) {
        const QJsonObject args = step.toObject().value(u"args"_s).toObject();
        for (const QString& key : args.keys()) {
            try {
                argString(args, key, false);
            } catch (const ScriptError&) {
            }
            try {
                fuzz::require(std::isfinite(argNumber(args, key, false)));
            } catch (const ScriptError&) {
            }
            try {
                argInt(args, key, false);
            } catch (const ScriptError&) {
            }
            try {
                argBool(args, key);
            } catch (const ScriptError&) {
            }
        }
        // Lines are refused beyond the bound, and read in full within it.
        try {
            const QJsonArray lines = lineObjects(args);
            fuzz::require(lines.size() <= kMaxDocumentLines);
            for (const QJsonValue& l : lines)
                isBlankLine(l.toObject());
        } catch (const ScriptError&) {
        }
    }
    return 0;
}
