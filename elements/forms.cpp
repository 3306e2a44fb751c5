// Form controls. A printed page cannot hold working controls, so they are
// drawn with the support macros: text fields, check boxes, radio buttons,
// buttons and text areas; a selection list becomes a shadowed box showing
// its selected option. The form element itself has no handler.
//
// Values written into the macros come from the page: they are escaped as
// character data is, so that a page cannot run TeX commands through them.

#include "elements/families.h"

#include "elements/SelectionBox.h"

#include "model/CConv.h"
#include "support/strings.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

std::string textAttribute(const CConv& conv, const char* name) {
    Attribute attribute;
    return conv.getAttribute(name, attribute) ? attribute.text() : "";
}

// The label of a submit, reset or plain button input.
std::string buttonLabel(const std::string& type, const std::string& value) {
    if (!value.empty()) return value;
    if (type == "submit") return "Submit";
    if (type == "reset") return "Reset";
    return "";
}

void writeInput(CConv& conv, const std::string& type) {
    static const char* const kDrawnTypes[] = {"text", "checkbox", "radio", "submit", "reset", "button"};
    if (std::find(std::begin(kDrawnTypes), std::end(kDrawnTypes), type) == std::end(kDrawnTypes)) return;
    conv.startItemForStrayContent(true);
    Attribute attribute;
    const char* checked = conv.getAttribute("checked", attribute) ? "1" : "0";
    std::string value = textAttribute(conv, "value");
    if (type == "text") {
        int32_t size = conv.getAttribute("size", attribute) ? attribute.intValue() : 0;
        conv.write("\\hlxhtmlforminputtext[");
        conv.writeInteger(size);
        conv.write("]{");
        conv.writer().write(value, Escape::Text);
        conv.write('}');
    } else if (type == "checkbox") {
        conv.write("\\hlxhtmlforminputcheckbox{");
        conv.write(checked);
        conv.write('}');
    } else if (type == "radio") {
        conv.write("\\hlxhtmlforminputradio{");
        conv.write(checked);
        conv.write('}');
    } else {
        conv.write("\\hlxhtmlforminputbutton{");
        conv.writer().write(buttonLabel(type, value), Escape::Text);
        conv.write('}');
    }
}

// The rows or cols attribute as a length in the unit, the count kept to 0
// to 100; the natural size when the attribute is absent.
std::string textAreaLength(const CConv& conv, const char* name, const char* unit, const char* natural) {
    Attribute count;
    if (!conv.getAttribute(name, count)) return natural;
    return std::to_string(std::clamp(count.intValue(), 0, 100)) + unit;
}

bool isOpen(const CConv& conv, const char* tag) {
    if (!conv.elementStack().mayBeOpen(tag)) return false;
    const auto& frames = conv.frames();
    return std::any_of(frames.rbegin(), frames.rend(), [tag](const TagFrame& frame) { return frame.tag == tag; });
}

// The closing brace of a button or text area; written only when the
// element is open, so that a stray end tag cannot unbalance the document,
// and after the lists, groups and links left open inside it have ended.
Handler closeGroup(const char* tag) {
    return [tag](CConv& c) {
        if (!isOpen(c, tag) || !c.closeOpenedInside(tag)) return;
        c.close_links(tag, 1000);
        if (c.removeFrame(tag, "")) c.write('}');
        closeEndedLinks(c);
    };
}

// ***  Inputs  ***

// Other types (password, hidden, image, file) and inputs without a type
// write nothing.
void formInput(CConv& c) {
    writeInput(c, lowerCase(trimBlanks(textAttribute(c, "type"))));
    c.popFrame();
}

// ***  Buttons and text areas  ***

// The content follows as ordinary text and elements and becomes the label.
void openButton(CConv& c) {
    c.write("\\hlxhtmlforminputbutton{");
}

// rows and cols give the height in ex and the width in em; without them the
// box takes the natural size of its content. Both are kept to 0 to 100
// units: the box grows to its content and stays within the line anyway, and
// a larger count could exceed the largest dimension TeX can hold.
void openTextArea(CConv& c) {
    std::string height = textAreaLength(c, "rows", "ex", "\\height");
    std::string width = textAreaLength(c, "cols", "em", "\\width");
    c.write("\\hlxhtmlformtextarea{");
    c.write(height);
    c.write("}{");
    c.write(width);
    c.write("}{");
}

// ***  Selections  ***

// The text pending at an option's boundary is that option's; it goes to
// the box, not to the page.
void takeOptionText(CConv& c, SelectionBox& box) {
    box.takeText(c.writer().pendingText());
    c.writer().discardPendingText();
}

Handler openSelect(SelectionBox& box) {
    return [&box](CConv&) { box.start(); };
}

Handler closeSelect(SelectionBox& box) {
    return [&box](CConv& c) {
        takeOptionText(c, box);
        if (!c.closeOpenedInside("select") || !c.removeFrame("select", "")) return;
        c.write("\\shadowbox{");
        c.write(box.chosen());
        c.write('}');
    };
}

Handler startOption(SelectionBox& box) {
    return [&box](CConv& c) {
        takeOptionText(c, box);
        box.startOption(c.ownAttribute("selected") != nullptr);
        c.popFrame();
    };
}

// An option's end, or a group of options' start or end.
Handler endOption(SelectionBox& box) {
    return [&box](CConv& c) {
        takeOptionText(c, box);
        box.endOption();
        c.popFrame();
    };
}

// ***  The table  ***

using enum TagForm;
using enum PendingText;

}  // namespace

std::vector<ElementRow> formElements(SelectionBox& selection) {
    return {
        {.name = "form", .form = SinglePair, .startEndsParagraph = true, .traits = kStartsLine},
        {.name = "input", .form = Single, .open = formInput},
        {.name = "option", .form = SinglePair, .open = startOption(selection), .openText = Keep,
         .close = endOption(selection), .closeText = Keep},
        {.name = "optgroup", .form = SinglePair, .open = endOption(selection), .openText = Keep,
         .close = endOption(selection), .closeText = Keep},
        {.name = "button", .open = openButton, .beforeOpen = Prepare::ItemFirst, .close = closeGroup("button"),
         .traits = kConfinesLinks | kBoxed | kKeepsImagesInPlace, .closeGroup = writes("}")},
        {.name = "textarea", .open = openTextArea, .beforeOpen = Prepare::ItemFirst, .close = closeGroup("textarea"),
         .traits = kConfinesLinks | kBoxed | kKeepsImagesInPlace, .closeGroup = writes("}")},
        {.name = "select", .open = openSelect(selection), .beforeOpen = Prepare::ItemFirst,
         .close = closeSelect(selection), .closeText = Keep, .traits = kKeepsImagesInPlace},
    };
}
