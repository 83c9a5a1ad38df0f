#pragma once

#include <QString>

#include <optional>

namespace clgl {

// An amount of money in Chinese capitals as written on cheques and slips: 10020.5 is
// "壹万零贰拾元伍角整", 0.05 is "伍分", 0 is "零元整". The amount is rounded half-up to cents first.
// Negative amounts, amounts that are not numbers and amounts of a thousand trillion yuan or more have no
// capitals (nullopt).
std::optional<QString> amountInCapitals(double amount);

} // namespace clgl
