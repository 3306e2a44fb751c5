#pragma once
// Internal consistency checks. Ordinary input never reaches them; a failed
// check names the condition, the operation and the source file, then ends the run.

#include <cstdio>
#include <cstdlib>

#define HLX_CHECK(cond, operation)                                                  \
    do {                                                                            \
        if (!(cond)) {                                                              \
            std::fprintf(stderr, "Assertion failed: %s, function %s, file %s.\n",   \
                         #cond, operation, __FILE__);                               \
            std::abort();                                                           \
        }                                                                           \
    } while (0)
