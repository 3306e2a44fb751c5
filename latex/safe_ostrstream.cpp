/*
 * Stores the stream's text in a member, so the returned pointer outlasts the call.
 */
#include "latex/safe_ostrstream.h"

safe_ostrstream::~safe_ostrstream() = default;

const char* safe_ostrstream::str() {
    mText = std::ostringstream::str();
    return mText.c_str();
}
