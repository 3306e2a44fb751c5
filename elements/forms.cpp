// Form controls, drawn with the support macros.

#include "converter/CConv.h"

void CConv::registerFormHandlers() {}
