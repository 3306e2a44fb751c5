#pragma once
// The element families: each describes its elements in one table, from
// which the converter builds its tag name sets and handler maps.

#include "converter/ElementSpec.h"

#include <span>

std::span<const ElementSpec> textElements();
std::span<const ElementSpec> listElements();
std::span<const ElementSpec> formElements();
std::span<const ElementSpec> linkElements();
std::span<const ElementSpec> imageElements();
std::span<const ElementSpec> tableElements();
std::span<const ElementSpec> unprintedElements();
