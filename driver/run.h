#pragma once
// One run of the converter: options, the first page, the spider loop and the
// end of the document. Returns the exit status.

int run_converter(int argc, char** argv);
