#pragma once
// The element families: each describes its elements in one table, from
// which the converter builds its tag name sets and handler maps.

#include "converter/ElementRow.h"

#include <span>

std::span<const ElementRow> textElements();
std::span<const ElementRow> listElements();
std::span<const ElementRow> formElements();
std::span<const ElementRow> linkElements();
std::span<const ElementRow> imageElements();
std::span<const ElementRow> tableElements();
std::span<const ElementRow> unprintedElements();
