/*
 * Formats numbers with six significant digits and no trailing zeros: 2.50 gives "2.5".
 */
#include "converter/numbers.h"

#include <cstdio>

std::string formatNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}
