#pragma once
// Numbers in the names of LaTeX commands, boxes and lengths: TeX names hold
// no digits, so a number n is written in base 26 with the digits a to z
// (0 is "a", 25 "z", 26 "ba", 676 "baa").

#include <cstdint>
#include <string>

std::string letter_code(uint64_t n);
