#pragma once
// Reals in the output use the default stream format: at most six
// significant digits, no trailing zeros ("0.66", "4.16667", "3").

#include <string>

std::string formatNumber(double value);
