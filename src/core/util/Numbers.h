#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace clgl {

// What a number cell or argument accepts. Cells whose key rules let through only digits and "."
// (quantities, prices, paid amounts) are `plain`: no sign, no exponent, no group separator, no unit.
struct NumberRule {
    bool plain = true;       // digits with at most one "."; otherwise an optional leading "-" too
    bool zeroAllowed = true; // 0 is a value (a price of 0); false for quantities that must move stock
    double max = 1e12;       // largest magnitude accepted: far above any real quantity or amount
};

inline constexpr NumberRule kQuantityRule{true, false, 1e12};
inline constexpr NumberRule kPriceRule{true, true, 1e12};
inline constexpr NumberRule kAmountRule{true, true, 1e12};
inline constexpr NumberRule kSignedRule{false, true, 1e12};

enum class NumberProblem {
    None,
    Empty,      // nothing typed
    NotANumber, // letters, a sign where none is allowed, "1,000", "5吨", "1e3", "inf", "nan"
    Zero,       // 0 where the rule wants more
    OutOfRange, // beyond the rule's max
};

struct ParsedNumber {
    double value = 0;
    NumberProblem problem = NumberProblem::Empty;
    bool ok() const { return problem == NumberProblem::None; }
};

// The one parser of numbers typed into cells and passed by scripts: trims the text, then accepts only
// a finite decimal written as the rule allows.
ParsedNumber parseNumber(QStringView text, const NumberRule& rule = kPriceRule);

// The value when the text is a valid number under the rule, else nothing (empty text included).
std::optional<double> numberValue(QStringView text, const NumberRule& rule = kPriceRule);

// A value rounded to `decimals` places (0 to 6), half away from zero on its decimal reading: the
// binary error of a product is taken away first, so 5.5 × 0.95 (5.2249999…) rounds to 5.23.
double roundDecimal(double value, int decimals);

} // namespace clgl
