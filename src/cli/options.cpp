/*
 * Collects option declarations, each a flag, a single value or a list of values with an optional
 * check and a message for a missing value, and then parses an argument list against them. parse
 * first rewrites --opt=value into two words, then walks the words: each occurrence of a declared
 * option is appended to given_, and everything else goes to plain, which applies the stray-option
 * rule and the limit on plain arguments. get returns an option's last value and all returns every
 * value, so all declarations must come before parse.
 */
#include "options.h"

namespace lumivex::cli {
namespace {
bool looksLikeOption(const std::string& arg) {
    // Only a "--" prefix counts as an option, so "-x" is treated as a plain argument.
    return arg.rfind("--", 0) == 0;
}
}  // namespace

Options& Options::flag(const std::string& name) {
    // Declaring the same name again replaces the earlier declaration.
    declared_[name] = {Takes::Nothing, {}, {}};
    return *this;
}

Options& Options::value(const std::string& name, Check check) {
    // Without a custom message, a missing value is reported as, for example, "--width needs a
    // value".
    return value(name, name + " needs a value", std::move(check));
}

Options& Options::value(const std::string& name, const std::string& missing, Check check) {
    declared_[name] = {Takes::Value, missing, std::move(check)};
    return *this;
}

Options& Options::valueOrArgument(const std::string& name) {
    // The empty missing message lets parse treat this option as a plain argument when it is the
    // last word with nothing after it.
    declared_[name] = {Takes::Value, {}, {}};
    return *this;
}

Options& Options::values(const std::string& name, const std::string& missing) {
    declared_[name] = {Takes::Values, missing, {}};
    return *this;
}

// "--opt=value" stands for "--opt value" when --opt is declared.
bool Options::expand(const Args& args, Args& out, std::string& why) const {
    // "--width=800" becomes "--width" "800", and "--a=b=c" gives the value "b=c" because the split
    // is at the first '='; an undeclared "--x=1" passes through whole, and plain later reports it.
    for (const std::string& arg : args) {
        const auto eq = arg.find('=');
        const auto found =
            eq == std::string::npos ? declared_.end() : declared_.find(arg.substr(0, eq));
        if (!looksLikeOption(arg) || found == declared_.end()) {
            out.push_back(arg);
            continue;
        }
        if (found->second.takes == Takes::Nothing) {
            why = found->first + " takes no value";
            return false;
        }
        out.push_back(found->first);
        out.push_back(arg.substr(eq + 1));
    }
    return true;
}

bool Options::parse(const Args& given, std::string& why) {
    Args args;
    if (!expand(given, args, why)) return false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto found = declared_.find(arg);
        const bool follows = i + 1 < args.size();
        if (found == declared_.end() ||
            (found->second.takes == Takes::Value && !follows && found->second.missing.empty())) {
            if (!plain(arg, why)) return false;
            continue;
        }
        const Declared& s = found->second;
        // The entry in given_ is created on the first occurrence, and repeats append to it.
        std::vector<std::string>& given = given_[arg];
        if (s.takes == Takes::Nothing) {
            // A flag stores one empty string per occurrence, so its presence can be seen while get
            // still returns "".
            given.emplace_back();
        } else if (s.takes == Takes::Value) {
            if (!follows) {
                why = s.missing;
                return false;
            }
            // The next word is always taken as the value, even an option-like one: "--svg --png"
            // gives --svg the value "--png".
            given.push_back(args[++i]);
            if (s.check && !(why = s.check(given.back())).empty()) return false;
        } else {
            const std::size_t before = given.size();
            // A list option takes words until the next "--" word or the end, and at least one word
            // is required.
            while (i + 1 < args.size() && !looksLikeOption(args[i + 1]))
                given.push_back(args[++i]);
            if (given.size() == before) {
                why = s.missing;
                return false;
            }
        }
    }
    return true;
}

bool Options::plain(const std::string& arg, std::string& why) {
    // Stray::Argument accepts option-like words as plain arguments; Unknown and Unexpected both
    // refuse them and differ only in the message.
    if (looksLikeOption(arg) && stray_ != Stray::Argument) {
        why = (stray_ == Stray::Unknown ? "unknown option '" : "unexpected argument '") + arg + "'";
        return false;
    }
    // An empty argument names nothing: a command with a fixed number of
    // arguments lets the next one take its place.
    if (max_ != kAny && !arguments_.empty() && arguments_.back().empty()) arguments_.pop_back();
    if (arguments_.size() >= max_) {
        why = "unexpected argument '" + arg + "'";
        return false;
    }
    arguments_.push_back(arg);
    return true;
}

std::string Options::get(const std::string& name) const {
    auto it = given_.find(name);
    // With repeated values, the last one wins; an absent option returns "".
    return it == given_.end() || it->second.empty() ? std::string() : it->second.back();
}

std::vector<std::string> Options::all(const std::string& name) const {
    // Every value is returned in the order given, and an undeclared or absent name gives an empty
    // list.
    auto it = given_.find(name);
    return it == given_.end() ? std::vector<std::string>{} : it->second;
}

}  // namespace lumivex::cli
