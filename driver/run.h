#pragma once
// One run of the converter: options, the first page, the spider loop and the
// end of the document. Returns the exit status.

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

int run_converter(int argc, char** argv);

// One run on a page read from input, written to out, with the arguments of
// a command line (without the program name). Returns the exit status.
int convert(const std::vector<std::string>& args, FILE* input, std::ostream& out);
