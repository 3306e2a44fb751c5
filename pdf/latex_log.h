#pragma once
// What a LaTeX log tells about its run.

#include <string>
#include <vector>

// The first error of the log with its context: the line that starts with
// "!", what TeX shows of the input up to the line number ("l.12 ...") and the
// line after it; LaTeX's standard advice and blank lines are left out. Empty
// when the log reports no error.
std::vector<std::string> latex_error_excerpt(const std::string& log);

// True when a package asks for another run to settle references or outlines.
bool latex_wants_rerun(const std::string& log);

// The number of pages the log says were written, 0 when it names none.
int latex_page_count(const std::string& log);
