#pragma once

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "cli.h"

namespace lumivex::cli {

// The option parser of the commands that take options. A command declares
// its options, then hands over its arguments: options are taken wherever
// they stand, in order, and everything else is a plain argument. The first
// usage error ends the parse, so a command reports the same error whatever
// comes after it.
class Options {
  public:
    // What an argument starting with "--" that names no declared option is.
    enum class Stray {
        Argument,    // a plain argument like any other
        Unexpected,  // "unexpected argument '--x'"
        Unknown,     // "unknown option '--x'"
    };
    // Turns a value into the text of its usage error; empty when it is good.
    using Check = std::function<std::string(const std::string& value)>;
    static constexpr std::size_t kAny = std::numeric_limits<std::size_t>::max();

    // Beyond `maxArguments` plain arguments, the next is "unexpected argument".
    explicit Options(Stray stray, std::size_t maxArguments = kAny)
        : stray_(stray), max_(maxArguments) {}

    // An option on its own.
    Options& flag(const std::string& name);
    // An option followed by its value; without one: "NAME needs a value".
    Options& value(const std::string& name, Check check = {});
    // The same with the usage error `missing` when no value follows.
    Options& value(const std::string& name, const std::string& missing, Check check = {});
    // An option that is a plain argument when nothing follows it.
    Options& valueOrArgument(const std::string& name);
    // An option followed by one or more values, up to the next "--" argument.
    Options& values(const std::string& name, const std::string& missing);

    // Reads `args`; false with the usage error in `why`.
    bool parse(const Args& args, std::string& why);

    bool has(const std::string& name) const { return given_.count(name) > 0; }
    // The value given last; empty when the option was not given.
    std::string get(const std::string& name) const;
    // Every value given, in order.
    std::vector<std::string> all(const std::string& name) const;
    const std::vector<std::string>& arguments() const { return arguments_; }

  private:
    enum class Takes { Nothing, Value, Values };
    struct Declared {
        Takes takes = Takes::Nothing;
        std::string missing;  // empty: a plain argument when no value follows
        Check check;
    };
    bool plain(const std::string& arg, std::string& why);
    bool expand(const Args& args, Args& out, std::string& why) const;

    Stray stray_;
    std::size_t max_;
    std::map<std::string, Declared> declared_;
    std::map<std::string, std::vector<std::string>> given_;
    std::vector<std::string> arguments_;
};

}  // namespace lumivex::cli
