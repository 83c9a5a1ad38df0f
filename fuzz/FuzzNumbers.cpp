// The one number parser: whatever the text, a value it accepts is finite, within the rule's range,
// not negative where the rule allows only digits and ".", and not 0 where 0 is refused.
#include "FuzzSupport.h"
#include "util/Numbers.h"

#include <cmath>

using namespace clgl;
using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const NumberRule& rule : {kQuantityRule, kPriceRule, kAmountRule, kSignedRule}) {
        const ParsedNumber n = parseNumber(text, rule);
        const std::optional<double> v = numberValue(text, rule);
        fuzz::require(n.ok() == v.has_value());
        if (!n.ok())
            continue;
        fuzz::require(std::isfinite(n.value) && std::fabs(n.value) <= rule.max);
        fuzz::require(!rule.plain || n.value >= 0);
        fuzz::require(rule.zeroAllowed || n.value != 0);
        fuzz::require(*v == n.value);
    }
    return 0;
}
