#include "util/Numbers.h"

#include <algorithm>
#include <cmath>

namespace clgl {

ParsedNumber parseNumber(QStringView text, const NumberRule& rule)
{
    ParsedNumber out;
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return out;
    // From here on, every early return is NotANumber; text that is empty after trimming has
    // already returned Empty.
    out.problem = NumberProblem::NotANumber;
    qsizetype i = 0;
    if (!rule.plain && t.at(0) == u'-')
        ++i;
    // digits with at most one "."; never a sign, exponent, unit or separator
    int digits = 0, dots = 0;
    for (qsizetype k = i; k < t.size(); ++k) {
        const QChar c = t.at(k);
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c == u'.' && ++dots == 1)
            continue;
        else
            return out;
    }
    if (digits == 0)
        return out;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return out;
    if (std::fabs(v) > rule.max) {
        out.problem = NumberProblem::OutOfRange;
        return out;
    }
    if (v == 0 && !rule.zeroAllowed) {
        out.problem = NumberProblem::Zero;
        return out;
    }
    // -0 compares equal to 0, so "-0" under kSignedRule is stored as 0.0.
    out.value = v == 0 ? 0.0 : v; // never -0
    out.problem = NumberProblem::None;
    return out;
}

std::optional<double> numberValue(QStringView text, const NumberRule& rule)
{
    const ParsedNumber p = parseNumber(text, rule);
    if (!p.ok())
        return std::nullopt;
    return p.value;
}

double roundDecimal(double value, int decimals)
{
    static constexpr long long kSteps[] = {100000000, 10000000, 1000000, 100000, 10000, 1000, 100};
    decimals = std::clamp(decimals, 0, 6);
    const double scale = std::pow(10.0, decimals);
    // The limit keeps value × 1e8 below 1e18, within long long. Non-finite values are returned
    // unchanged.
    if (!std::isfinite(value) || std::abs(value) >= 1e10)
        return std::isfinite(value) ? std::round(value * scale) / scale : value;
    // to a whole number of 1e-8 first, then half away from zero to the step of the wanted places
    const long long units = std::llround(value * 1e8);
    const long long step = kSteps[decimals];
    const long long half = units < 0 ? -(step / 2) : step / 2;
    // For example, 5.2249999… × 1e8 rounds to 522500000 units. With 2 decimals, the step is
    // 1000000 and half is 500000, so 523000000 / 1000000 = 523, giving 5.23. The negative half and
    // truncating division round negatives away from zero.
    return double((units + half) / step) / scale;
}

} // namespace clgl
