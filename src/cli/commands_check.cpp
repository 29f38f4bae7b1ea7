// check: the safety and consistency checks of sessions, one line a warning.
#include <ostream>

#include "cli.h"
#include "editing/own_settings.h"
#include "editing/safety_checks.h"
#include "options.h"
#include "session/segment_table.h"

namespace lumivex::cli {
namespace {
using editing::CheckLimits;

// Validators return an empty string for a good value and the usage message otherwise; numberCheck
// accepts any number, intCheck only whole numbers.
std::string numberCheck(const std::string& name, const std::string& value) {
    return parseNumber(value) ? std::string() : name + " takes a number, not '" + value + "'";
}

std::string intCheck(const std::string& name, const std::string& value) {
    return parseInt(value) ? std::string() : name + " takes a whole number, not '" + value + "'";
}

// "15-25" or "15.5-24": the band's two ends.
bool parseBand(const std::string& text, double& low, double& high) {
    // The search starts at index 1, so a minus sign at the front of the low end is not taken as
    // the separator. For example, "15-25" gives 15 and 25, and "-5-10" finds the dash at 2 and
    // gives -5 and 10.
    const std::size_t dash = text.find('-', 1);
    if (dash == std::string::npos) return false;
    auto a = parseNumber(text.substr(0, dash));
    auto b = parseNumber(text.substr(dash + 1));
    if (!a || !b) return false;
    low = *a;
    high = *b;
    return true;
}

// The limits: those kept in the program's settings, then the options.
std::optional<CheckLimits> limitsOf(Context& ctx, const Options& o, const Command& cmd, int& rc) {
    // The saved settings come first; each option given then overrides just its own limit.
    CheckLimits l = editing::loadOwnSettings(ctx.folder.dir()).limits;
    if (o.has("--band") && !parseBand(o.get("--band"), l.bandLowHz, l.bandHighHz)) {
        rc = usageError(ctx, cmd, "--band takes LOW-HIGH in Hz, not '" + o.get("--band") + "'");
        return std::nullopt;
    }
    // The option validators in runCheck already accepted these values as numbers, so dereferencing
    // the parse results here yields values.
    if (o.has("--brightness")) l.brightness = *parseInt(o.get("--brightness"));
    if (o.has("--step-hz")) l.stepHz = *parseNumber(o.get("--step-hz"));
    if (o.has("--step-brightness")) l.stepBrightness = *parseInt(o.get("--step-brightness"));
    if (o.has("--step-pitch")) l.stepPitch = *parseInt(o.get("--step-pitch"));
    // The merged limits are validated as a whole, after every override, and a failure becomes a
    // usage error carrying the validator's reason.
    if (std::string why; !editing::limitsValid(l, &why)) {
        rc = usageError(ctx, cmd, why);
        return std::nullopt;
    }
    return l;
}

int runCheck(Context& ctx, const Args& args, const Command& cmd) {
    Options o(Options::Stray::Unknown);
    o.value("--band");
    o.value("--brightness", [](const std::string& v) { return intCheck("--brightness", v); });
    o.value("--step-hz", [](const std::string& v) { return numberCheck("--step-hz", v); });
    o.value("--step-brightness",
            [](const std::string& v) { return intCheck("--step-brightness", v); });
    o.value("--step-pitch", [](const std::string& v) { return intCheck("--step-pitch", v); });
    if (std::string why; !o.parse(args, why)) return usageError(ctx, cmd, why);
    if (o.arguments().empty()) return usageError(ctx, cmd, "FILE is required");
    // rc is set only by limitsOf, and only when it returns no limits.
    int rc = kUsage;
    auto limits = limitsOf(ctx, o, cmd, rc);
    if (!limits) return rc;

    bool unreadable = false, warned = false;
    for (const std::string& file : o.arguments()) {
        session::SegmentTable table;
        // openSession reports its own error; the file is marked unreadable and the remaining files
        // are still checked.
        if (openSession(ctx, file, table) != kOk) {
            unreadable = true;
            continue;
        }
        auto records = table.readAll();
        // The table is closed as soon as its records are read, before the checks run on the copy.
        table.close();
        if (!records) {
            ctx.err << file << ": cannot be read\n";
            unreadable = true;
            continue;
        }
        // Each warning prints as FILE:SEGMENT: text; any warning at all raises the exit to 4,
        // unless a file was unreadable.
        for (const auto& w : editing::checkSession(*records, *limits)) {
            ctx.out << file << ":" << w.segment << ": " << w.text << "\n";
            warned = true;
        }
    }
    // An unreadable file weighs more than warnings: it was not checked at all.
    return unreadable ? kBadFile : warned ? kLeftOut : kOk;
}

}  // namespace

void registerCheckCommands(Registry& registry) {
    registry.add({"check",
                  "check FILE... [--band LOW-HIGH] [--brightness N] [--step-hz HZ] "
                  "[--step-brightness N] [--step-pitch N]",
                  "Checks sessions before they are played to a person and prints one line a\n"
                  "warning, FILE:SEGMENT: text:\n"
                  "  - a light frequency inside, or ramping through, the flicker band at a\n"
                  "    brightness at or above the level;\n"
                  "  - a step from a segment's finish values to the next regular segment's start\n"
                  "    values beyond the step limits;\n"
                  "  - a Biofeedback record without its partner, a special segment first, a\n"
                  "    session longer than the device can time.\n\n"
                  "  --band LOW-HIGH       the flicker band in Hz (15-25)\n"
                  "  --brightness N        the brightness from which it counts, 0..15 (12)\n"
                  "  --step-hz HZ          the largest frequency step (4)\n"
                  "  --step-brightness N   the largest brightness step (6)\n"
                  "  --step-pitch N        the largest pitch step (200)\n"
                  "Without an option, a limit is the one kept in the program's settings\n"
                  "(Utilities > Safety Checks in the window), or the default shown.\n\n"
                  "Exit 0 when every session is clean, 4 when there are warnings, 2 when a file\n"
                  "cannot be read (the others are still checked).\n",
                  runCheck});
}

}  // namespace lumivex::cli
