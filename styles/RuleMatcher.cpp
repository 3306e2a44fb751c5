/*
 * Finds the rules that match the element on top of the tag stack. If no rule asks for context, the
 * element is tested alone. Otherwise a state for each open frame records the selector steps met
 * there, a step being a compound, short of the last, whose left side holds too, and mOpenSteps
 * counts the open frames that meet each step. An ancestor test is then one lookup instead of a
 * walk up the stack. The states carry over between calls, so match is to be called once for each
 * element, in document order, as it opens.
 */
#include "styles/RuleMatcher.h"

#include <algorithm>

namespace {

// Stands in for a missing attribute; it must have static lifetime because references to it and
// views of it are handed out.
const std::string kNoText;

const std::string& attributeText(const TagFrame& frame, std::string_view name) {
    auto found = frame.attributes.find(name);
    return found == frame.attributes.end() ? kNoText : found->second.text();
}

// Empty tags and closing ones such as "/p" are not elements: they match nothing and do not count
// as children.
bool isElement(const TagFrame& frame) {
    return !frame.tag.empty() && frame.tag.front() != '/';
}

// Calls visit(word) for each blank-separated word of the text.
template <class Visit>
void forEachWord(std::string_view text, Visit&& visit) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(" \t\r\n\f", start);
        if (end == std::string_view::npos) end = text.size();
        // Between two adjacent blanks end equals start, so no empty word is visited.
        if (end > start) visit(text.substr(start, end - start));
        start = end + 1;
    }
}

// The words of a class attribute, sorted, each once.
void classWords(std::string_view text, std::vector<std::string_view>& words) {
    words.clear();
    forEachWord(text, [&words](std::string_view word) { words.push_back(word); });
    // compoundMatches looks classes up by binary search, which needs them sorted. The words are
    // views into the attribute's text.
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
}

// An empty word, or one with a blank in it, is never found, since the visited words are neither.
bool hasWord(std::string_view text, std::string_view word) {
    bool found = false;
    forEachWord(text, [&](std::string_view each) { found = found || each == word; });
    return found;
}

bool attributeHolds(const AttributeTest& test, const TagFrame& frame) {
    auto found = frame.attributes.find(test.name);
    if (found == frame.attributes.end()) return false;
    std::string_view value = found->second.text();
    std::string_view wanted = test.value;
    switch (test.op) {
    case 0: return true;
    case '=': return value == wanted;
    case '~': return hasWord(value, wanted);
    // "en" holds for "en" and "en-US" but not for "english".
    case '|': return value == wanted || (value.starts_with(wanted) && value.substr(wanted.size()).starts_with('-'));
    // Without the test for empty, this operator and the next two would hold for every value.
    case '^': return !wanted.empty() && value.starts_with(wanted);
    case '$': return !wanted.empty() && value.ends_with(wanted);
    case '*': return !wanted.empty() && value.find(wanted) != std::string_view::npos;
    default: return false;
    }
}

}  // namespace

bool closes_sibling(std::string_view tag, std::string_view open) {
    auto among = [open](std::initializer_list<std::string_view> tags) {
        return std::find(tags.begin(), tags.end(), open) != tags.end();
    };
    if (tag == "li") return among({"li"});
    if (tag == "dt" || tag == "dd") return among({"dt", "dd"});
    if (tag == "td" || tag == "th") return among({"td", "th"});
    // A new row ends the open cell as well as the row around it, so parentOf can step over both.
    if (tag == "tr") return among({"tr", "td", "th"});
    if (tag == "thead" || tag == "tbody" || tag == "tfoot") return among({"thead", "tbody", "tfoot", "tr", "td", "th"});
    if (tag == "option") return among({"option"});
    return false;
}

// Each state must be counted once when it is added and once, negatively, when it goes; otherwise
// steps would seem open after their frame has closed.
void RuleMatcher::countSteps(const FrameState& state, int change) {
    for (uint32_t step : state.steps) mOpenSteps[step] += change;
}

void RuleMatcher::popState() {
    countSteps(mFrames.back(), -1);
    mFrames.pop_back();
}

// Keeps the states of the frames below the top that are still the same and
// in the same place, and makes empty ones for the others.
void RuleMatcher::follow(const StyleRules& rules, const std::vector<TagFrame>& stack) {
    // Step numbers belong to one generation of the rules, so on a change the old states are
    // dropped uncounted and the counts start again at zero.
    if (rules.generation() != mGeneration) {
        mGeneration = rules.generation();
        mFrames.clear();
        mOpenSteps.assign(rules.stepCount(), 0);
    }
    // The stack must not be empty. A state left from an earlier top is dropped here, as match
    // makes the top's state afresh.
    const size_t below = stack.size() - 1;
    // The comparison goes downwards and stops at the first serial that agrees, taking the frames
    // below it as unchanged.
    size_t valid = std::min(mFrames.size(), below);
    while (valid > 0 && mFrames[valid - 1].serial != stack[valid - 1].serial) --valid;
    while (mFrames.size() > valid) popState();
    // A frame that match was not called for gets no steps, so no selector finds an ancestor in it.
    for (size_t i = valid; i < below; ++i) mFrames.push_back({stack[i].serial, {}, 0});
}

size_t RuleMatcher::parentOf(const std::vector<TagFrame>& stack) const {
    // For the stack table, tr, td, tr the new row steps over td and the old tr, parent falls from
    // 3 to 1, and the result is 0, the table.
    size_t parent = stack.size() - 1;
    while (parent > 0 && closes_sibling(stack.back().tag, stack[parent - 1].tag)) --parent;
    return parent > 0 ? parent - 1 : 0;
}

// Empty fields of the compound ask nothing; all the others must hold.
bool RuleMatcher::compoundMatches(const Compound& compound, const Element& element) const {
    const TagFrame& frame = *element.frame;
    if (compound.never) return false;
    if (!compound.tag.empty() && compound.tag != frame.tag) return false;
    if (!compound.id.empty() && compound.id != element.id) return false;
    for (const auto& klass : compound.classes)
        if (!std::binary_search(element.classes.begin(), element.classes.end(), std::string_view(klass))) return false;
    for (const auto& test : compound.attributes)
        if (!attributeHolds(test, frame)) return false;
    if (compound.link && !((frame.tag == "a" || frame.tag == "area") && frame.attributes.find("href") != frame.attributes.end()))
        return false;
    return !compound.firstChild || element.firstChild;
}

bool RuleMatcher::leftSideHolds(const StyleRules::Rule& rule, uint32_t position, size_t parent) const {
    if (position == 0) return true;
    // The step of the compound to the left. In "ul li a" with firstStep 10, ul is step 10 and li
    // step 11, so testing a looks for 11; that step was recorded only where a ul was already open
    // around the li.
    const uint32_t step = rule.firstStep + position - 1;
    switch (rule.selector.compounds[position].combinator) {
    case ' ': return mOpenSteps[step] > 0;
    case '>': {
        // The parent's own steps are searched, because the counts cannot tell a parent from a more
        // distant ancestor.
        if (parent >= mFrames.size()) return false;
        const auto& steps = mFrames[parent].steps;
        return std::find(steps.begin(), steps.end(), step) != steps.end();
    }
    default: return false;
    }
}

// What the rules may ask of the element itself.
RuleMatcher::Element RuleMatcher::describe(const StyleRules& rules, const TagFrame& frame, bool firstChild) {
    // Cleared even when no rule asks for classes, so that none of the previous element's remain.
    mClasses.clear();
    if (rules.asksClasses()) classWords(attributeText(frame, "class"), mClasses);
    return {&frame, rules.asksIds() ? std::string_view(attributeText(frame, "id")) : std::string_view(), mClasses,
            firstChild};
}

// Rules that ask nothing of the element's context match it by itself.
void RuleMatcher::matchAlone(const StyleRules& rules, const TagFrame& frame, std::vector<uint32_t>& matched) {
    if (!isElement(frame)) return;
    const auto lacks = [&frame](std::string_view name) { return frame.attributes.find(name) == frame.attributes.end(); };
    // Gives up before splitting the class text when neither tag, class nor id could lead to a
    // rule.
    if (!rules.mayMatchByType(frame.tag) && (!rules.asksClasses() || lacks("class")) && (!rules.asksIds() || lacks("id")))
        return;
    const Element facts = describe(rules, frame, false);
    rules.forEachCandidate(frame.tag, facts.id, facts.classes, [&](const StyleRules::Place& place) {
        if (compoundMatches(rules.rule(place.rule).selector.compounds[place.position], facts)) matched.push_back(place.rule);
    });
}

void RuleMatcher::match(const StyleRules& rules, const std::vector<TagFrame>& stack, std::vector<uint32_t>& matched) {
    matched.clear();
    if (stack.empty()) return;
    if (!rules.asksContext()) return matchAlone(rules, stack.back(), matched);
    follow(rules, stack);
    const TagFrame& frame = stack.back();
    const size_t parent = parentOf(stack);
    // After follow there is one state for each frame below the top, so a lone frame has no parent
    // here.
    const bool hasParent = parent < mFrames.size() && stack.size() > 1;
    const bool element = isElement(frame);
    // The parent's count is still that of the earlier siblings; it goes up only further down.
    const Element facts = describe(rules, frame, element && hasParent && mFrames[parent].children == 0);
    // The siblings it closes are no ancestors of it.
    for (size_t i = parent + 1; i < mFrames.size(); ++i) countSteps(mFrames[i], -1);

    // Steps are gathered apart and counted only after the search, so that the element is not taken
    // for its own ancestor: "div div" must not match a single div.
    FrameState state{frame.serial, {}, 0};
    if (element) {
        rules.forEachCandidate(frame.tag, facts.id, facts.classes, [&](const StyleRules::Place& place) {
            const StyleRules::Rule& rule = rules.rule(place.rule);
            if (!compoundMatches(rule.selector.compounds[place.position], facts)) return;
            if (!leftSideHolds(rule, place.position, parent)) return;
            // For "ul li", a ul meets position 0 of two and records a step; an li inside it meets
            // position 1, the last, and matches the rule.
            if (place.position + 1 == rule.selector.compounds.size()) matched.push_back(place.rule);
            else state.steps.push_back(rule.firstStep + place.position);
        });
    }

    // The closed siblings are still in mFrames, so their counts are restored; popState takes them
    // off once the stack has lost those frames.
    for (size_t i = parent + 1; i < mFrames.size(); ++i) countSteps(mFrames[i], 1);
    if (element && hasParent) ++mFrames[parent].children;
    // Counting comes before the move, which may leave the state without its steps.
    countSteps(state, 1);
    // A frame that is no element is pushed too, which keeps positions in mFrames equal to those in
    // the stack.
    mFrames.push_back(std::move(state));
}
