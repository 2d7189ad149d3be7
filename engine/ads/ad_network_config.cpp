// The simulated network's settings from JSON (content and scripts), its state
// as JSON (the headless inspector), and the scripts' "ads" action.
#include <algorithm>
#include <sstream>

#include "engine/ads/sim_ad_network.h"
#include "engine/core/content_path.h"
#include "platform/json_text.h"
#include "platform/log.h"

namespace kb {

namespace {

// A missing member counts as success and leaves `out` as it was, so callers load it with the
// default first. Only a value of the wrong type fails.
bool Number(const json& j, const char* member, double& out, std::string& err) {
    if (!j.contains(member)) return true;
    if (!j[member].is_number()) {
        err = std::string("\"") + member + "\" must be a number";
        return false;
    }
    out = j[member].get<double>();
    return true;
}

// Same contract as Number; 0 and 1 are refused, since they are numbers and not booleans.
bool Flag(const json& j, const char* member, bool& out, std::string& err) {
    if (!j.contains(member)) return true;
    if (!j[member].is_boolean()) {
        err = std::string("\"") + member + "\" must be true or false";
        return false;
    }
    out = j[member].get<bool>();
    return true;
}

// "always", "never", or a sequence such as "fail,fail,fill".
bool ParseFillText(const std::string& text, AdRule& r, std::string& err) {
    // The single words are matched before splitting, so a plain "fill" means Always and not a
    // sequence of one.
    if (text == "always" || text == "fill") {
        r.fill = AdRule::Fill::Always;
        return true;
    }
    if (text == "never" || text == "fail") {
        r.fill = AdRule::Fill::Never;
        return true;
    }
    std::vector<bool> seq;
    std::stringstream in(text);
    std::string part;
    // Parts are compared exactly, without trimming: "fail, fill" fails on " fill", and
    // "fail,,fill" fails on the empty part between the commas.
    while (std::getline(in, part, ',')) {
        if (part == "fill")
            seq.push_back(true);
        else if (part == "fail")
            seq.push_back(false);
        else {
            err = "\"fill\": \"" + part + "\" is neither fill nor fail";
            return false;
        }
    }
    // Reached when the text held no part at all, as getline then yields nothing.
    if (seq.empty()) {
        err = "\"fill\" is empty";
        return false;
    }
    r.fill = AdRule::Fill::Sequence;
    r.sequence = std::move(seq);
    return true;
}

// Names the kind of fill for the log; a sequence's entries and a chance's value are not included.
// The final return covers a value outside the enum.
const char* FillName(AdRule::Fill f) {
    switch (f) {
        case AdRule::Fill::Always:
            return "always";
        case AdRule::Fill::Never:
            return "never";
        case AdRule::Fill::Sequence:
            return "sequence";
        case AdRule::Fill::Chance:
            return "chance";
    }
    return "";
}

}  // namespace

// Lays the members of `j` over the rule passed in: a rule with latency 2 given {"fill": "never"}
// keeps its latency. The work is done on a copy that is assigned at the end, so a failure leaves
// `rule` untouched.
bool ParseAdRule(const json& j, AdRule& rule, std::string& err) {
    if (!j.is_object()) {
        err = "a rule must be an object";
        return false;
    }
    AdRule r = rule;
    for (auto& [key, value] : j.items()) {
        // Refusing unknown names turns a misspelt member into an error instead of a silently
        // ignored setting. A new member must be added to this list as well as parsed below.
        static const char* known[] = {"fill", "seed", "latency", "show", "reward", "duration"};
        if (std::find(std::begin(known), std::end(known), key) == std::end(known)) {
            err = "unknown member \"" + key + "\"";
            return false;
        }
        (void)value;
    }
    if (j.contains("fill")) {
        const json& f = j["fill"];
        if (f.is_string()) {
            if (!ParseFillText(f.get<std::string>(), r, err)) return false;
        } else if (f.is_number()) {
            double c = f.get<double>();
            // Both ends are allowed, and 0 or 1 is still stored as a Chance: 0.25 sets chance to
            // 0.25.
            if (c < 0 || c > 1) {
                err = "\"fill\": a chance lies between 0 and 1";
                return false;
            }
            r.fill = AdRule::Fill::Chance;
            r.chance = c;
        } else {
            err = "\"fill\" must be a text or a chance";
            return false;
        }
    }
    if (j.contains("seed")) {
        // Negative and fractional numbers are refused here, so -1 and 1.5 both give the error.
        if (!j["seed"].is_number_unsigned()) {
            err = "\"seed\" must be a whole number";
            return false;
        }
        r.seed = j["seed"].get<uint32_t>();
    }
    if (!Number(j, "latency", r.latency, err) || !Number(j, "duration", r.duration, err))
        return false;
    // Tested only when given, so a duration inherited from the rule passed in is not judged again.
    if (j.contains("duration") && r.duration < 0) {
        err = "\"duration\" must not be negative";
        return false;
    }
    if (j.contains("show")) {
        // A value that is not text ends in the same error as an unknown word.
        std::string s = j["show"].is_string() ? j["show"].get<std::string>() : "";
        if (s == "watched")
            r.showEnd = AdRule::ShowEnd::Watched;
        else if (s == "closed_early")
            r.showEnd = AdRule::ShowEnd::ClosedEarly;
        else if (s == "failed")
            r.showEnd = AdRule::ShowEnd::FailedToShow;
        else {
            err = "\"show\" is one of watched, closed_early, failed";
            return false;
        }
    }
    if (j.contains("reward")) {
        std::string s = j["reward"].is_string() ? j["reward"].get<std::string>() : "";
        if (s == "earned_then_closed")
            r.rewardOrder = AdRule::RewardOrder::EarnedThenClosed;
        else if (s == "closed_then_earned")
            r.rewardOrder = AdRule::RewardOrder::ClosedThenEarned;
        else if (s == "earned_twice")
            r.rewardOrder = AdRule::RewardOrder::EarnedTwice;
        else {
            err = "\"reward\" is one of earned_then_closed, closed_then_earned, earned_twice";
            return false;
        }
    }
    rule = std::move(r);
    return true;
}

// Lays `j` over the settings passed in, so calls can be stacked, defaults first and a preset
// after. `cfg` is assigned only once everything has parsed. Unlike ParseAdRule, it passes over
// top-level members it does not know.
bool ParseAdNetworkConfig(const json& j, AdNetworkConfig& cfg, std::string& err) {
    if (!j.is_object()) {
        err = "the network settings must be an object";
        return false;
    }
    AdNetworkConfig c = cfg;
    // Number writes a double, so the count goes through one. The range is checked before the cast,
    // which cuts the fraction: 2.7 becomes 2, while 0.9 and 16.5 are refused.
    double threads = c.threads;
    if (!Number(j, "initLatency", c.initLatency, err) || !Number(j, "threads", threads, err) ||
        !Number(j, "utcStart", c.utcStart, err) || !Flag(j, "synchronous", c.synchronous, err) ||
        !Flag(j, "autoClose", c.autoClose, err) || !Flag(j, "pauseGame", c.pauseGame, err))
        return false;
    if (threads < 1 || threads > 16) {
        err = "\"threads\" lies between 1 and 16";
        return false;
    }
    c.threads = static_cast<int>(threads);
    if (j.contains("adapters")) {
        if (!j["adapters"].is_array()) {
            err = "\"adapters\" must be a list";
            return false;
        }
        // A given list replaces the earlier adapters whole, so an empty list removes them; rules,
        // by contrast, are merged key by key.
        c.adapters.clear();
        for (const json& a : j["adapters"]) {
            if (!a.is_object() || !a.contains("name") || !a["name"].is_string()) {
                err = "each adapter needs a text \"name\"";
                return false;
            }
            AdapterStatus s;
            s.ready = a.value("ready", true);
            // The default text follows `ready`: an adapter with only a name is "Ready", one with
            // "ready": false is "Timeout".
            s.description = a.value("description", s.ready ? "Ready" : "Timeout");
            c.adapters.emplace_back(a["name"].get<std::string>(), s);
        }
    }
    if (j.contains("rules")) {
        if (!j["rules"].is_object()) {
            err = "\"rules\" must be an object";
            return false;
        }
        for (auto& [key, value] : j["rules"].items()) {
            // Starts from the rule already held under this key, so a preset can change one member
            // and keep the others. Checking count first matters because operator[] would insert an
            // entry.
            AdRule r = c.rules.count(key) ? c.rules[key] : AdRule{};
            if (!ParseAdRule(value, r, err)) {
                err = "rule \"" + key + "\": " + err;
                return false;
            }
            c.rules[key] = r;
        }
    }
    cfg = std::move(c);
    return true;
}

// Applies the file's "default" section over `cfg`, then the named preset over that, so the preset
// wins where both set a member. An empty name stops after the defaults. `cfg` changes only if both
// succeed.
bool LoadAdNetworkConfig(const std::string& preset, AdNetworkConfig& cfg, std::string& err) {
    std::string text;
    json j;
    if (!ReadContentFile("data/ad_network.json", text, err)) return false;
    if (!ParseJsonText(text, j, err)) {
        err = "data/ad_network.json: " + err;
        return false;
    }
    if (!j.is_object()) {
        err = "data/ad_network.json is not a JSON object";
        return false;
    }
    AdNetworkConfig c = cfg;
    if (j.contains("default") && !ParseAdNetworkConfig(j["default"], c, err)) return false;
    if (!preset.empty()) {
        // An unknown preset is an error, not a fall back to the defaults, so a mistyped name does
        // not go unnoticed.
        if (!j.contains("presets") || !j["presets"].contains(preset)) {
            err = "no ad network preset \"" + preset + "\"";
            return false;
        }
        if (!ParseAdNetworkConfig(j["presets"][preset], c, err)) {
            // Each level puts its own place in front, giving a message such as: preset "slow":
            // rule "x": "seed" must be a whole number.
            err = "preset \"" + preset + "\": " + err;
            return false;
        }
    }
    cfg = std::move(c);
    return true;
}

// Everything is read from one State() result held for the whole call. Lists and maps are created
// before they are filled, and "fullScreen" is null when no ad is up, so a reader finds the same
// members in every dump.
json SimAdNetwork::StateJson() const {
    AdNetworkState s = State();
    json j = json::object();
    j["initialized"] = s.initialized;
    j["requests"] = json::object();
    for (auto& [unit, n] : s.requests) j["requests"][unit] = n;
    j["shows"] = json::object();
    for (auto& [unit, n] : s.shows) j["shows"][unit] = n;
    j["banners"] = json::array();
    for (auto& b : s.banners)
        j["banners"].push_back({{"format", AdFormatName(b.format)},
                                {"unit", b.unit},
                                {"anchor", static_cast<int>(b.anchor)},
                                {"filled", b.filled}});
    if (s.fullScreen.up)
        j["fullScreen"] = {{"format", AdFormatName(s.fullScreen.format)},
                           {"unit", s.fullScreen.unit},
                           {"rewarded", s.fullScreen.rewarded}};
    else
        j["fullScreen"] = nullptr;
    return j;
}

// Carries out one "ads" action on the network now running. False means nothing was done, with the
// reason in `err`.
bool RunAdScriptAction(const json& a, std::string& err) {
    SimAdNetwork* net = SimAdNetwork::current();
    if (!net) {
        err = "no ad network in this run";
        return false;
    }
    std::string op = a.contains("op") && a["op"].is_string() ? a["op"].get<std::string>() : "";
    if (op == "dump") {
        Debug::Log("ads " + net->StateJson().dump());
        return true;
    }
    if (op == "close") {
        // PressClose reports whether there was an ad to close; a script that closes too early gets
        // an error.
        if (net->PressClose()) return true;
        err = "no full-screen ad is up";
        return false;
    }
    if (op == "utc") {
        if (!a.contains("add") || !a["add"].is_number()) {
            err = "\"utc\" needs a number \"add\"";
            return false;
        }
        net->AddUtcOffset(a["add"].get<double>());
        return true;
    }
    if (op == "rule") {
        if (!a.contains("key") || !a["key"].is_string()) {
            err = "\"rule\" needs a text \"key\"";
            return false;
        }
        // ParseAdRule refuses names it does not know, so the action's own members are removed from
        // a copy first. What remains, say {"fill": "never"}, is the rule.
        json rule = a;
        rule.erase("at");
        rule.erase("do");
        rule.erase("op");
        rule.erase("key");
        std::string key = a["key"].get<std::string>();
        // Begins from a default rule, not the one held under this key, so members the script
        // leaves out take their default values.
        AdRule r;
        if (!ParseAdRule(rule, r, err)) return false;
        net->SetRule(key, r);
        Debug::Log("ads rule " + key + ": " + FillName(r.fill));
        return true;
    }
    err = "unknown ads op \"" + op + "\" (dump, rule, close, utc)";
    return false;
}

}  // namespace kb
