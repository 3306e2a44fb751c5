#include "markup/charset_prescan.h"

#include "markup/charsets.h"

#include <optional>
#include <set>

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool starts_with_lower(std::string_view bytes, size_t at, std::string_view word) {
    if (bytes.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (lower(bytes[at + i]) != word[i]) return false;
    return true;
}

struct Attribute {
    std::string name;
    std::string value;
};

// Reads the bytes one attribute of a tag at a time, names and values in
// lower case; the value of an attribute written without one is empty.
class TagReader {
public:
    TagReader(std::string_view bytes, size_t at) : mBytes(bytes), mAt(at) {}
    size_t position() const { return mAt; }
    bool atEnd() const { return mAt >= mBytes.size(); }

    // The next attribute; none at the tag's ">" or at the end of the bytes.
    std::optional<Attribute> next() {
        while (!atEnd() && (is_blank(peek()) || peek() == '/')) ++mAt;
        if (atEnd() || peek() == '>') return std::nullopt;
        Attribute attribute;
        if (!readName(attribute.name)) return std::nullopt;
        if (atEnd()) return std::nullopt;
        if (peek() != '=') return attribute;
        ++mAt;
        skipBlanks();
        if (!readValue(attribute.value)) return std::nullopt;
        return attribute;
    }

private:
    char peek() const { return mBytes[mAt]; }
    void skipBlanks() {
        while (!atEnd() && is_blank(peek())) ++mAt;
    }

    // Up to "=" (the first byte of a name may be one), a blank, "/" or ">";
    // blanks before an "=" belong to the name's end.
    bool readName(std::string& name) {
        for (; !atEnd(); ++mAt) {
            const char c = peek();
            if (c == '=' && !name.empty()) return true;
            if (is_blank(c)) {
                skipBlanks();
                return true;
            }
            if (c == '/' || c == '>') return true;
            name += lower(c);
        }
        return false;
    }

    // Quoted up to the same quote, or up to a blank or ">".
    bool readValue(std::string& value) {
        if (atEnd()) return false;
        const char quote = peek();
        if (quote == '"' || quote == '\'') {
            for (++mAt; !atEnd(); ++mAt) {
                if (peek() == quote) {
                    ++mAt;
                    return true;
                }
                value += lower(peek());
            }
            return false;
        }
        if (quote == '>') return true;
        for (; !atEnd() && !is_blank(peek()) && peek() != '>'; ++mAt) value += lower(peek());
        return !atEnd();
    }

    std::string_view mBytes;
    size_t mAt;
};

// The charset a meta element declares, read from its attributes; "" when
// it declares none. The first of attributes with the same name counts, and
// a content type counts only with http-equiv="content-type".
std::string meta_charset(TagReader& tag) {
    std::set<std::string> seen;
    bool contentTypePragma = false;
    std::optional<bool> needsPragma;
    std::string charset;
    while (std::optional<Attribute> attribute = tag.next()) {
        if (!seen.insert(attribute->name).second) continue;
        if (attribute->name == "http-equiv") {
            contentTypePragma = attribute->value == "content-type";
        } else if (attribute->name == "content") {
            std::string named = charset_of_content_type(attribute->value);
            if (!named.empty() && charset.empty()) {
                charset = named;
                needsPragma = true;
            }
        } else if (attribute->name == "charset") {
            charset = attribute->value;
            needsPragma = false;
        }
    }
    if (tag.atEnd() || !needsPragma || (*needsPragma && !contentTypePragma)) return "";
    return charset;
}

// The encoding an XML declaration at the start of the bytes names, or "".
std::string xml_declaration_charset(std::string_view bytes) {
    if (!starts_with_lower(bytes, 0, "<?xml") || bytes.size() < 6 || !is_blank(bytes[5])) return "";
    const size_t end = bytes.find("?>");
    if (end == std::string_view::npos) return "";
    const std::string_view declaration = bytes.substr(0, end);
    size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return "";
    at += 8;
    while (at < declaration.size() && is_blank(declaration[at])) ++at;
    if (at == declaration.size() || declaration[at] != '=') return "";
    ++at;
    while (at < declaration.size() && is_blank(declaration[at])) ++at;
    if (at == declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) return "";
    const size_t close = declaration.find(declaration[at], at + 1);
    if (close == std::string_view::npos) return "";
    return std::string(declaration.substr(at + 1, close - at - 1));
}

// Where the construct that starts with "<" at `at` ends, adding the charset
// of a meta element that declares one.
size_t after_markup(std::string_view bytes, size_t at, std::vector<std::string>& charsets) {
    if (bytes.compare(at, 4, "<!--") == 0) {
        const size_t close = bytes.find("-->", at + 2);
        return close == std::string_view::npos ? bytes.size() : close + 3;
    }
    const bool meta = starts_with_lower(bytes, at, "<meta") && at + 5 < bytes.size() &&
                      (is_blank(bytes[at + 5]) || bytes[at + 5] == '/');
    if (meta) {
        TagReader tag(bytes, at + 5);
        std::string charset = meta_charset(tag);
        if (!charset.empty()) charsets.push_back(charset);
        return tag.position();
    }
    const size_t nameAt = bytes.compare(at, 2, "</") == 0 ? at + 2 : at + 1;
    if (nameAt < bytes.size() && is_letter(bytes[nameAt])) {
        size_t end = nameAt;
        while (end < bytes.size() && !is_blank(bytes[end]) && bytes[end] != '>') ++end;
        TagReader tag(bytes, end);
        while (tag.next()) {}
        return tag.position();
    }
    if (bytes.compare(at, 2, "<!") == 0 || bytes.compare(at, 2, "</") == 0 || bytes.compare(at, 2, "<?") == 0) {
        const size_t close = bytes.find('>', at + 2);
        return close == std::string_view::npos ? bytes.size() : close + 1;
    }
    return at + 1;
}

}  // namespace

std::vector<std::string> declared_charsets(std::string_view bytes) {
    std::vector<std::string> charsets;
    std::string declared = xml_declaration_charset(bytes);
    if (!declared.empty()) charsets.push_back(declared);
    for (size_t at = bytes.find('<'); at != std::string_view::npos; at = bytes.find('<', at)) {
        at = after_markup(bytes, at, charsets);
        if (at >= bytes.size()) break;
    }
    return charsets;
}
