/*
 * Turns fault-rule text into FaultRule values and decides, request by request, which rule's fault
 * applies. parseFaultRule splits a rule on commas into keys, with after= selectors parsed by
 * parseSelector and numbers by parseNumber. requestFields turns a request's log text into the
 * name-to-number map that field selectors and after= lists are compared against through carries.
 * takeFault changes the caller's rules in place (used, afterMet), so the same vector must be
 * passed for every request, in request order.
 */
#include "fault_plan.h"

#include <cstdlib>
#include <sstream>

namespace krtsim {
namespace {

struct KindName {
    FaultKind kind;
    const char* name;
};

// do= and faultKindName both go through this table, so each kind needs exactly one unique name
// here.
constexpr KindName kKindNames[] = {
    {FaultKind::Drop, "drop"},         {FaultKind::NoReply, "noreply"},
    {FaultKind::Late, "late"},         {FaultKind::Exception, "exception"},
    {FaultKind::WrongFc, "wrongfc"},   {FaultKind::BadEcho, "badecho"},
    {FaultKind::BadCheck, "badcheck"}, {FaultKind::Short, "short"},
    {FaultKind::Split, "split"},       {FaultKind::Hold, "hold"},
    {FaultKind::Fake, "fake"},         {FaultKind::DoneException, "doneexception"},
};

// Base 0 lets strtol read "0x42" as 66, a leading 0 as octal and anything else as decimal; text
// with trailing characters, such as "12ms", and empty text give false and leave value untouched.
bool parseNumber(const std::string& text, int& value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    long parsed = std::strtol(text.c_str(), &end, 0);
    if (*end != '\0')
        return false;
    // The long is narrowed to int by a plain cast.
    value = static_cast<int>(parsed);
    return true;
}

// The request fields a rule may name; "fc" and "sub" are also its own keys.
constexpr const char* kFieldNames[] = {"unit",  "addr", "ch",     "count", "start",
                                       "value", "file", "record", "length"};

bool isFieldName(const std::string& name) {
    for (const char* field : kFieldNames)
        if (name == field)
            return true;
    return false;
}

// "fc:6/addr:32" into its pairs; false for a name that is no field or a value that is no number.
bool parseSelector(const std::string& text, FieldSelector& selector) {
    std::stringstream items(text);
    std::string item;
    // Pairs are appended to the selector the caller passes; "fc:6/addr:32" gives ("fc",6) then
    // ("addr",32).
    while (std::getline(items, item, '/')) {
        const auto colon = item.find(':');
        const std::string name = item.substr(0, colon);
        int value = 0;
        // An item without a colon, such as "fc6", a value that is no number, or a name outside the
        // field list, fc and sub refuses the whole selector.
        if (colon == std::string::npos || !parseNumber(item.substr(colon + 1), value) ||
            !(isFieldName(name) || name == "fc" || name == "sub"))
            return false;
        selector.emplace_back(name, value);
    }
    // Empty text yields no items and so is refused as well.
    return !selector.empty();
}

// Every pair must be present with an equal value; an empty selector is carried by any request.
bool carries(const RequestFields& fields, const FieldSelector& selector) {
    for (const auto& [name, value] : selector) {
        const auto field = fields.find(name);
        if (field == fields.end() || field->second != value)
            return false;
    }
    return true;
}

}  // namespace

// "fc" and "unit" are set first, so a described item with the same key overrides them.
RequestFields requestFields(int functionCode, int unit, const std::string& described) {
    RequestFields fields{{"fc", functionCode}, {"unit", unit}};
    std::stringstream items(described);
    std::string item;
    // Items split on whitespace; for "addr=32 value=65280" the map gains addr 32 and value 65280,
    // and an item without '=' is skipped.
    while (items >> item) {
        const auto equals = item.find('=');
        int value = 0;
        // Lists of values ("values=1/2/3") name no single number and are left out.
        if (equals != std::string::npos && parseNumber(item.substr(equals + 1), value))
            fields[item.substr(0, equals)] = value;
    }
    return fields;
}

const char* faultKindName(FaultKind kind) {
    for (const auto& entry : kKindNames)
        if (entry.kind == kind)
            return entry.name;
    // A kind missing from the table is named "?".
    return "?";
}

std::optional<FaultRule> parseFaultRule(const std::string& text, std::string& error) {
    FaultRule rule;
    bool haveKind = false;
    bool haveTimes = false;
    std::stringstream items(text);
    std::string item;
    // An item without '=' gets an empty value, which is never numeric, so only after= and do= can
    // be refused for other reasons.
    while (std::getline(items, item, ',')) {
        auto equals = item.find('=');
        std::string key = item.substr(0, equals);
        std::string value = equals == std::string::npos ? "" : item.substr(equals + 1);
        int number = 0;
        bool numeric = parseNumber(value, number);
        if (key == "after") {
            FieldSelector selector;
            if (!parseSelector(value, selector)) {
                error = "fault item '" + item + "' needs field:number pairs joined by /";
                return std::nullopt;
            }
            // Each after= adds the next stage, kept in the order written.
            rule.after.push_back(selector);
            continue;
        }
        if (key == "do") {
            // The whole table is scanned, and a matching name sets the kind.
            for (const auto& entry : kKindNames)
                if (value == entry.name) {
                    rule.kind = entry.kind;
                    haveKind = true;
                }
            if (!haveKind) {
                error = "unknown fault kind '" + value + "'";
                return std::nullopt;
            }
            continue;
        }
        // Every key other than after and do needs a number.
        if (!numeric) {
            error = "fault item '" + item + "' needs a number";
            return std::nullopt;
        }
        if (key == "req") {
            rule.request = number;
        } else if (key == "from") {
            rule.fromRequest = number;
        } else if (key == "fc") {
            rule.functionCode = number;
        } else if (key == "sub") {
            // Only the high nibble is kept, so sub=0x2F matches like sub=0x20.
            rule.subCommand = number & 0xF0;
        } else if (key == "code") {
            rule.exceptionCode = number;
        } else if (key == "ms") {
            rule.delayMs = number;
        } else if (key == "times") {
            rule.times = number;
            haveTimes = true;
        } else if (isFieldName(key)) {
            rule.fields.emplace_back(key, number);
        } else {
            error = "unknown fault item '" + key + "'";
            return std::nullopt;
        }
    }
    // sub=, code=, ms= and times= alone select nothing, so a rule needs do= plus at least one of
    // the selecting keys.
    if (!haveKind || (rule.request < 0 && rule.fromRequest < 0 && rule.functionCode < 0 &&
                      rule.fields.empty() && rule.after.empty())) {
        error = "a fault needs do= and req=, from=, fc=, a request field or after=";
        return std::nullopt;
    }
    // A rule for one numbered request fires once unless times= says otherwise; other rules keep
    // times 0, which means every match.
    if (!haveTimes && rule.request >= 0)
        rule.times = 1;
    return rule;
}

// Rules are checked in vector order and the first eligible one is taken, but the loop still visits
// every rule so rules waiting on after= lists see this request too.
std::optional<FaultRule> takeFault(std::vector<FaultRule>& rules, int request, int functionCode,
                                   int subCommand, const RequestFields& fields) {
    std::optional<FaultRule> taken;
    for (auto& rule : rules) {
        // A waiting rule treats this request only as progress, so the request that completes its
        // list is never its match.
        if (rule.afterMet < rule.after.size()) {
            // Still waiting: this request may be the next one it comes after, never its match.
            if (carries(fields, rule.after[rule.afterMet]))
                ++rule.afterMet;
            continue;
        }
        // Once a rule is taken, later rules only advance their after= lists.
        if (taken)
            continue;
        if (rule.times > 0 && rule.used >= rule.times)
            continue;
        if (rule.request >= 0 && rule.request != request)
            continue;
        // fromRequest is inclusive: from=12 matches request 12 and every one after it.
        if (rule.fromRequest >= 0 && request < rule.fromRequest)
            continue;
        if (rule.functionCode >= 0 && rule.functionCode != functionCode)
            continue;
        if (rule.subCommand >= 0 && rule.subCommand != subCommand)
            continue;
        if (!carries(fields, rule.fields))
            continue;
        // used is incremented before the copy is made, so the returned rule shows the count
        // including this match.
        ++rule.used;
        taken = rule;
    }
    return taken;
}

}  // namespace krtsim
