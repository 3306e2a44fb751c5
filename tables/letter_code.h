#pragma once
// Numbers in the names of LaTeX commands, boxes and lengths: TeX names hold
// no digits, so a number n is written in base 26 with the digits a to z
// (0 is "a", 25 "z", 26 "ba", 676 "baa").

#include "tables/tex_text.h"

#include <cstdint>
#include <string>

std::string letter_code(uint64_t n);
// The same letters held by value, for markup assembled on the spot.
ShortText letterCodeText(uint64_t n);
