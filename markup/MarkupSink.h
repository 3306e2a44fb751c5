#pragma once
// Where the reader's calls go: the page's structure, its elements with their
// attributes, its text and its style rules. The scanner asks a few questions
// about tag names and the current text as it reads.

#include "model/Attribute.h"
#include "styles/Selector.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class MarkupSink {
public:
    virtual ~MarkupSink() = default;

    // ***  Questions of the scanner  ***
    // A single tag or one half of a paired element ("b", "/b").
    virtual bool isSingleTag(std::string_view name) const = 0;
    // White space after the tag is dropped.
    virtual bool skipsSpaceAfter(std::string_view name) const = 0;
    // Text is set as preformatted: its white space stays.
    virtual bool isPreformatted() const = 0;
    // The element's text is preformatted ("pre").
    virtual bool startsPreformatted(std::string_view name) const = 0;
    // The three answers about one tag name at once.
    struct TagAnswers {
        bool single = false;
        bool skipsSpace = false;
        bool startsPreformatted = false;
    };
    virtual TagAnswers askTag(std::string_view name) const {
        return {isSingleTag(name), skipsSpaceAfter(name), startsPreformatted(name)};
    }
    // The address relative references of the page resolve against:
    // "http://host:port" and "/dir/", either may be empty.
    virtual const std::string& basePrefix() const = 0;
    virtual const std::string& baseDirectory() const = 0;

    // ***  The page  ***
    // The page's first tag or text starts its body; true when it did so now.
    virtual bool startBodyIfNeeded() = 0;
    virtual bool bodyStarted() const = 0;
    // "</html>" ends the body; the end of the input ends it if it started.
    virtual void endBody() = 0;
    virtual void endOfInput() = 0;
    // The page's title in UTF-8, whatever the page's character set.
    virtual void title(const std::string& title) = 0;

    // ***  Elements and text  ***
    // A start tag has begun: its attributes follow, then the tag's end.
    virtual void startTag(const std::string& name) = 0;
    virtual void attribute(Attribute&& attribute) = 0;
    // A declaration of the tag's style attribute.
    virtual void styleDeclaration(Attribute&& declaration) = 0;
    // An attribute of the tag being read, or null.
    virtual const Attribute* tagAttribute(const std::string& name) const = 0;
    virtual void singleTag(const std::string& name) = 0;
    virtual void openTag(const std::string& name) = 0;
    virtual void closeTag(const std::string& name) = 0;
    // Character data, as read (ISO 8859-1 bytes).
    virtual void text(std::string_view text) = 0;
    // Characters beyond ISO 8859-1 (text, in UTF-8) written as LaTeX
    // commands, joining the text.
    virtual void glyphs(std::string_view latex, std::string_view text) = 0;

    // ***  Style sheets  ***
    virtual void styleRule(const SelectorGroup& chains, const std::map<std::string, Attribute>& properties) = 0;
};
