#pragma once
// A text builder for pieces of LaTeX assembled before they are written:
// text, integers and reals go in with the stream's default formatting
// (reals with at most six significant digits: "0.66", "4.16667", "3").

#include <sstream>
#include <string>

class safe_ostrstream : public std::ostringstream {
public:
    safe_ostrstream() = default;
    virtual ~safe_ostrstream();

    // The finished text. The builder keeps it; nothing is appended afterwards.
    const char* str();

private:
    std::string mText;
};
