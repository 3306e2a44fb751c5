// Text and block markup: paragraphs, breaks, rules, alignment, headings,
// fonts and sizes, phrase markup, quotations, preformatted text, the body.

#include "converter/CConv.h"

void CConv::registerTextHandlers() {}
void CConv::close_links(const std::string&, int) {}
