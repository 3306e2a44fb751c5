#pragma once
// The element families: each describes its elements in one table of rows,
// which the converter registers. A family whose elements need state of
// another part of the program is given it.

#include "model/ElementRow.h"

#include <span>
#include <vector>

class ImageCache;
class Outline;
class SelectionBox;
class SpiderTable;

std::vector<ElementRow> textElements(Outline& outline);
std::span<const ElementRow> listElements();
std::vector<ElementRow> formElements(SelectionBox& selection);
std::vector<ElementRow> linkElements(SpiderTable& spiderTable);
std::vector<ElementRow> imageElements(ImageCache& images);
std::span<const ElementRow> unprintedElements();
