#pragma once
// Where a helper program of ours is: beside the running executable first
// (a build directory, an installation's bin directory), then in the
// absolute folders of PATH.

#include <string>

// The path of the program; empty when it is found nowhere.
std::string find_program(const std::string& name);

// The directory of the running executable, with a trailing slash; empty
// when it cannot be told.
std::string own_directory();
