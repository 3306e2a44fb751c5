// Style rules matched against the open elements, and style properties turned
// into formatting properties.

#include "converter/CConv.h"

void CConv::apply_style_rules() {}
void CConv::apply_style_properties() {}
int CConv::match_style_rules(size_t, const std::vector<StyleEntry>&, std::map<std::string, Attribute>&) const {
    return -1000000;
}
std::vector<std::string> split_font_families(const std::string&) { return {}; }
