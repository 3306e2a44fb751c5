// Form controls. A printed page cannot hold working controls, so they are
// drawn with the support macros: text fields, check boxes, radio buttons,
// buttons and text areas; a selection list becomes a shadowed box reading
// SELECT and the texts of its options are dropped. The form element itself
// has no handler.
//
// Values written into the macros come from the page: they are escaped as
// character data is, so that a page cannot run TeX commands through them.

#include "converter/CConv.h"
#include "converter/strings.h"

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
    Attribute attribute;
    const char* checked = conv.getAttribute("checked", attribute) ? "1" : "0";
    std::string value = textAttribute(conv, "value");
    if (type == "text") {
        int32_t size = conv.getAttribute("size", attribute) ? attribute.intValue() : 0;
        conv.write("\\hlxhtmlforminputtext[");
        conv.writeInteger(size);
        conv.write("]{");
        conv.writer().writeText(value);
        conv.write('}');
    } else if (type == "checkbox") {
        conv.write("\\hlxhtmlforminputcheckbox{");
        conv.write(checked);
        conv.write('}');
    } else if (type == "radio") {
        conv.write("\\hlxhtmlforminputradio{");
        conv.write(checked);
        conv.write('}');
    } else if (type == "submit" || type == "reset" || type == "button") {
        conv.write("\\hlxhtmlforminputbutton{");
        conv.writer().writeText(buttonLabel(type, value));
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

void popTopFrame(CConv& conv) {
    if (!conv.AttributeStack.empty()) conv.AttributeStack.pop_back();
}

// The closing brace of a button or text area; written only when the
// element is open, so that a stray end tag cannot unbalance the document.
void closeGroup(CConv& conv, const char* tag) {
    conv.flushText();
    if (conv.removeFrame(tag, "")) conv.write('}');
}

}  // namespace

// ***  Inputs  ***

// Other types (password, hidden, image, file) and inputs without a type
// write nothing.
void CConv::formInput() {
    flushText();
    writeInput(*this, lowerCase(trimBlanks(textAttribute(*this, "type"))));
    popTopFrame(*this);
}

// option and /option: the text since the last flush is the text of the
// option before, and is dropped.
void CConv::optionMark() {
    mWriter.discardPendingText();
    popTopFrame(*this);
}

// ***  Buttons and text areas  ***

// The content follows as ordinary text and elements and becomes the label.
void CConv::openButton() {
    flushText();
    write("\\hlxhtmlforminputbutton{");
}

void CConv::closeButton() {
    closeGroup(*this, "button");
}

// rows and cols give the height in ex and the width in em; without them the
// box takes the natural size of its content. Both are kept to 0 to 100
// units: the box grows to its content and stays within the line anyway, and
// a larger count could exceed the largest dimension TeX can hold.
void CConv::openTextArea() {
    flushText();
    std::string height = textAreaLength(*this, "rows", "ex", "\\height");
    std::string width = textAreaLength(*this, "cols", "em", "\\width");
    write("\\hlxhtmlformtextarea{");
    write(height);
    write("}{");
    write(width);
    write("}{");
}

void CConv::closeTextArea() {
    closeGroup(*this, "textarea");
}

// ***  Selections  ***

void CConv::openSelect() {
    flushText();
    write("\\shadowbox{SELECT}");
}

void CConv::closeSelect() {
    mWriter.discardPendingText();
    removeFrame("select", "");
}

// ***  Registration  ***

void CConv::registerFormHandlers() {
    SingleTagHandlers["input"] = &CConv::formInput;
    SingleTagHandlers["option"] = &CConv::optionMark;
    SingleTagHandlers["/option"] = &CConv::optionMark;
    OpenTagHandlers["button"] = &CConv::openButton;
    CloseTagHandlers["button"] = &CConv::closeButton;
    OpenTagHandlers["textarea"] = &CConv::openTextArea;
    CloseTagHandlers["textarea"] = &CConv::closeTextArea;
    OpenTagHandlers["select"] = &CConv::openSelect;
    CloseTagHandlers["select"] = &CConv::closeSelect;
    mGroupClosers["button"] = [](CConv& c) { c.write('}'); };
    mGroupClosers["textarea"] = [](CConv& c) { c.write('}'); };
}
