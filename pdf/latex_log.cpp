#include "pdf/latex_log.h"

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string_view>

namespace {

// An error's context never runs longer than this; what TeX shows is a few
// lines, the rest would be the log itself.
constexpr size_t kLongestExcerpt = 12;

// What TeX writes at the end of every log, after the last error.
const char* const kStatistics = "Here is how much of TeX's memory you used";

// Lines of LaTeX's standard advice, the same for every error.
const char* const kAdvice[] = {
    "See the LaTeX manual", "Type  H <return>", "Type X to quit", "or enter new name",
    "Enter file name:", "...",
};

std::string without_trailing_blanks(std::string line) {
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

bool is_advice(const std::string& line) {
    size_t start = 0;
    while (start < line.size() && line[start] == ' ') ++start;
    for (std::string_view advice : kAdvice)
        if (std::string_view(line).substr(start, advice.size()) == advice) return true;
    return false;
}

// "l.12 \foo": the line of the input where the error was found.
bool is_line_number(const std::string& line) {
    return line.size() > 2 && line[0] == 'l' && line[1] == '.' &&
           std::isdigit(static_cast<unsigned char>(line[2]));
}

}  // namespace

std::vector<std::string> latex_error_excerpt(const std::string& log) {
    std::vector<std::string> excerpt;
    std::istringstream lines(log);
    std::string line;
    bool inError = false;
    bool lastLine = false;
    while (std::getline(lines, line) && excerpt.size() < kLongestExcerpt) {
        line = without_trailing_blanks(line);
        if (!inError) {
            inError = line.rfind("! ", 0) == 0;
            if (!inError) continue;
        }
        if (lastLine) {  // the rest of the input line, where TeX stopped reading
            if (!line.empty()) excerpt.push_back(line);
            break;
        }
        if (line.rfind(kStatistics, 0) == 0) break;
        if (line.empty() || is_advice(line)) continue;
        excerpt.push_back(line);
        lastLine = is_line_number(line);
    }
    return excerpt;
}

bool latex_wants_rerun(const std::string& log) {
    return log.find("Rerun to get") != std::string::npos ||
           log.find("Label(s) may have changed") != std::string::npos ||
           log.find("Please rerun LaTeX") != std::string::npos;
}

int latex_page_count(const std::string& log) {
    const std::string marker = "Output written on ";
    const size_t at = log.find(marker);
    if (at == std::string::npos) return 0;
    const size_t open = log.find('(', at);
    if (open == std::string::npos) return 0;
    return std::atoi(log.c_str() + open + 1);
}
