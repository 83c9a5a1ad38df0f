#include "util/Capitals.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace clgl {

namespace {

const QString kDigits = u"零壹贰叁肆伍陆柒捌玖"_s;
const QString kPlaces[] = {QString(), u"拾"_s, u"佰"_s, u"仟"_s};
const QString kGroups[] = {QString(), u"万"_s, u"亿"_s, u"万亿"_s};

// The yuan part, four digits to a group (个, 万, 亿, 万亿). One 零 is said for a run of zeros before a
// digit of a group, and for groups that are all zeros; the zeros that end a group are not said.
QString yuanInCapitals(qint64 yuan)
{
    if (yuan == 0)
        return {};
    int groups[4] = {};
    for (int g = 0; g < 4 && yuan > 0; ++g, yuan /= 10000)
        groups[g] = int(yuan % 10000);
    QString out;
    bool zeroPending = false;
    for (int g = 3; g >= 0; --g) {
        const int value = groups[g];
        if (value == 0) {
            zeroPending = !out.isEmpty();
            continue;
        }
        for (int place = 3; place >= 0; --place) {
            const int digit = value / int(std::pow(10, place)) % 10;
            if (digit == 0) {
                zeroPending = zeroPending || !out.isEmpty();
                continue;
            }
            if (zeroPending)
                out += kDigits[0];
            zeroPending = false;
            out += kDigits[digit] + kPlaces[place];
        }
        out += kGroups[g];
        zeroPending = false;
    }
    return out;
}

} // namespace

std::optional<QString> amountInCapitals(double amount)
{
    if (!std::isfinite(amount) || amount < 0 || amount >= 1e15)
        return std::nullopt;
    const qint64 cents = std::llround(amount * 100);
    const qint64 yuan = cents / 100;
    const int jiao = int(cents / 10 % 10);
    const int fen = int(cents % 10);
    QString out = yuanInCapitals(yuan);
    if (!out.isEmpty())
        out += u"元"_s;
    if (jiao == 0 && fen == 0)
        return (out.isEmpty() ? u"零元"_s : out) + u"整"_s;
    if (jiao > 0)
        out += kDigits[jiao] + u"角"_s;
    else if (!out.isEmpty())
        out += kDigits[0];
    if (fen > 0)
        out += kDigits[fen] + u"分"_s;
    else
        out += u"整"_s;
    return out;
}

} // namespace clgl
