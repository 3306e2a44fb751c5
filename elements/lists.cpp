// Lists: unordered, ordered and definition lists.

#include "converter/CConv.h"

void CConv::registerListHandlers() {}
