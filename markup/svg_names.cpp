/*
 * Gives SVG names back their capitals by looking them up in two sorted tables, one for elements
 * and one for attributes. Each table is built on first use from its list of written names, keyed
 * by their lower-case forms, and is only read afterwards. A name that its list does not hold comes
 * back as it was given, so names without capitals need no entry.
 */
#include "markup/svg_names.h"

#include "support/strings.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr std::string_view kElements[] = {
    "altGlyph", "altGlyphDef", "altGlyphItem", "animateColor", "animateMotion", "animateTransform",
    "clipPath", "feBlend", "feColorMatrix", "feComponentTransfer", "feComposite", "feConvolveMatrix",
    "feDiffuseLighting", "feDisplacementMap", "feDistantLight", "feDropShadow", "feFlood", "feFuncA",
    "feFuncB", "feFuncG", "feFuncR", "feGaussianBlur", "feImage", "feMerge", "feMergeNode",
    "feMorphology", "feOffset", "fePointLight", "feSpecularLighting", "feSpotLight", "feTile",
    "feTurbulence", "foreignObject", "glyphRef", "linearGradient", "radialGradient", "textPath",
};

// glyphRef is both an element and an attribute, so it stands in both lists.
constexpr std::string_view kAttributes[] = {
    "attributeName", "attributeType", "baseFrequency", "baseProfile", "calcMode", "clipPathUnits",
    "diffuseConstant", "edgeMode", "filterUnits", "glyphRef", "gradientTransform", "gradientUnits",
    "kernelMatrix", "kernelUnitLength", "keyPoints", "keySplines", "keyTimes", "lengthAdjust",
    "limitingConeAngle", "markerHeight", "markerUnits", "markerWidth", "maskContentUnits", "maskUnits",
    "numOctaves", "pathLength", "patternContentUnits", "patternTransform", "patternUnits", "pointsAtX",
    "pointsAtY", "pointsAtZ", "preserveAlpha", "preserveAspectRatio", "primitiveUnits", "refX", "refY",
    "repeatCount", "repeatDur", "requiredExtensions", "requiredFeatures", "specularConstant",
    "specularExponent", "spreadMethod", "startOffset", "stdDeviation", "stitchTiles", "surfaceScale",
    "systemLanguage", "tableValues", "targetX", "targetY", "textLength", "viewBox", "viewTarget",
    "xChannelSelector", "yChannelSelector", "zoomAndPan",
};

// The written names of a list by their lower-case form, sorted for lookup.
template <size_t N>
class CaseTable {
public:
    explicit CaseTable(const std::string_view (&names)[N]) {
        for (size_t i = 0; i < N; ++i) mEntries[i] = {lowerCase(names[i]), names[i]};
        std::sort(mEntries.begin(), mEntries.end());
    }

    // On a miss the result is a view of the caller's own characters and lasts only as long as they
    // do; on a hit it views the constant list.
    std::string_view find(std::string_view lowerName) const {
        auto found = std::lower_bound(mEntries.begin(), mEntries.end(), lowerName, [](const Entry& entry, std::string_view name) {
            return std::string_view(entry.first) < name;
        });
        // lower_bound gives the first key not less than the name, which may be another key or the
        // end, so equality is still checked: "viewbo" lands on "viewbox" and comes back unchanged.
        return found != mEntries.end() && std::string_view(found->first) == lowerName ? found->second : lowerName;
    }

private:
    using Entry = std::pair<std::string, std::string_view>;
    std::array<Entry, N> mEntries;
};

}  // namespace

std::string_view svg_element_name(std::string_view lowerName) {
    static const CaseTable table(kElements);
    return table.find(lowerName);
}

std::string_view svg_attribute_name(std::string_view lowerName) {
    static const CaseTable table(kAttributes);
    return table.find(lowerName);
}
