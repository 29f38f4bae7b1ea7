// Sound tables: sound.
#include <algorithm>
#include <ostream>
#include <sstream>

#include "cli.h"
#include "names.h"
#include "options.h"
#include "platform/numtext.h"
#include "sound/sound_file.h"
#include "sound/sound_include.h"
#include "sound/wave_table.h"

namespace lumivex::cli {
namespace {
using sound::WaveSettings;

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> items;
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ','))
        items.push_back(item);
    // std::getline drops an empty field after a final comma, so it is added back here; this keeps
    // the item count honest. For example, "10,20,30," gives four items, the last one empty, not
    // three that would look like a short list. Empty text gives no items.
    if (!text.empty() && text.back() == ',') items.emplace_back();
    return items;
}

// Four whole numbers within 0..max, one per component.
std::optional<std::array<int, sound::kComponents>> fourNumbers(const std::string& text, int max) {
    // Returns nothing unless exactly kComponents items are given. For example, "1,2,3" is refused
    // before any number is parsed.
    auto items = splitList(text);
    if (items.size() != sound::kComponents) return std::nullopt;
    std::array<int, sound::kComponents> values{};
    for (int i = 0; i < sound::kComponents; ++i) {
        auto v = parseInt(items[i]);
        // The first item that does not parse or lies outside 0..max discards the whole set, so a
        // caller never receives a partly filled array.
        if (!v || *v < 0 || *v > max) return std::nullopt;
        values[i] = *v;
    }
    return values;
}

// Holds each option's raw text unparsed, with an empty string meaning the option was not given.
// Only inc is validated while parsing; the others are checked later, in applyArgs.
struct SoundArgs {
    std::string out;
    std::string amp, phase, shape, cycles, factor, from;
    std::optional<int> inc;
};

int parseArgs(Context& ctx, const Args& args, const Command& cmd, SoundArgs& a) {
    Options p(Options::Stray::Unexpected, 1);
    p.value("--amp").value("--phase").value("--shape");
    p.value("--cycles").value("--factor").value("--load");
    // The validator accepts by returning an empty string and rejects with the message. So "--inc
    // 0" or "--inc 5" fails in p.parse, before any file is touched.
    p.value("--inc", [](const std::string& v) {
        auto n = parseInt(v);
        return n && *n >= 1 && *n <= 4 ? std::string() : std::string("--inc must be 1..4");
    });
    if (std::string why; !p.parse(args, why)) return usageError(ctx, cmd, why);
    // The first positional argument is taken as the output path; its absence is caught further
    // down.
    if (!p.arguments().empty()) a.out = p.arguments()[0];
    a.amp = p.get("--amp");
    a.phase = p.get("--phase");
    a.shape = p.get("--shape");
    a.cycles = p.get("--cycles");
    a.factor = p.get("--factor");
    a.from = p.get("--load");
    // inc is set only when --inc was given, and by then the validator has confirmed that the text
    // parses and lies in 1..4.
    if (p.has("--inc")) a.inc = parseInt(p.get("--inc"));
    if (a.out.empty()) return usageError(ctx, cmd, "OUT.snd is required");
    ctx.prompter.about(a.out);
    return kOk;
}

// Overlays only the options that were given onto s, in the order amp, phase, shape, cycles,
// factor. The first bad option returns a usage error and leaves the options before it already
// written into s.
int applyArgs(Context& ctx, const Command& cmd, const SoundArgs& a, WaveSettings& s) {
    if (!a.amp.empty()) {
        auto v = fourNumbers(a.amp, sound::kMaxAmplitude);
        if (!v) return usageError(ctx, cmd, "--amp takes four amplitudes 0..100");
        for (int i = 0; i < sound::kComponents; ++i)
            s.components[i].amplitude = (*v)[i];
    }
    if (!a.phase.empty()) {
        auto v = fourNumbers(a.phase, sound::kPhaseSteps - 1);
        if (!v) return usageError(ctx, cmd, "--phase takes four phases 0..255");
        for (int i = 0; i < sound::kComponents; ++i)
            s.components[i].phase = (*v)[i];
    }
    if (!a.shape.empty()) {
        auto items = splitList(a.shape);
        // The count is checked before any name, so a wrong count is reported even when the names
        // are valid.
        if (items.size() != sound::kComponents)
            return usageError(ctx, cmd, "--shape takes four shapes");
        for (int i = 0; i < sound::kComponents; ++i) {
            auto shape = sound::shapeFromName(items[i]);
            if (!shape) return usageError(ctx, cmd, "unknown shape '" + items[i] + "'");
            s.components[i].shape = *shape;
        }
    }
    if (!a.cycles.empty()) {
        // cycles and factor are not range-checked here. Out-of-range values are handled by the
        // generation and then reported through reportFitted in runSound.
        auto v = parseNumber(a.cycles);
        if (!v) return usageError(ctx, cmd, "--cycles must be a number");
        s.cycles = *v;
    }
    if (!a.factor.empty()) {
        auto v = parseNumber(a.factor);
        if (!v) return usageError(ctx, cmd, "--factor must be a number");
        s.factor = *v;
    }
    return kOk;
}

int runSound(Context& ctx, const Args& args, const Command& cmd) {
    SoundArgs a;
    if (int rc = parseArgs(ctx, args, cmd, a)) return rc;
    WaveSettings settings;
    // Loaded components form the base, and applyArgs runs afterwards, so command-line values
    // override the file's values one field at a time.
    if (!a.from.empty()) {
        auto loaded = sound::loadSoundFile(a.from);
        if (auto* msg = std::get_if<platform::Message>(&loaded)) {
            printMessage(ctx.err, *msg);
            return kBadFile;
        }
        // Only the components come from the loaded file; cycles and factor keep their WaveSettings
        // values unless given on the command line.
        settings.components = sound::componentsFromRecord(std::get<sound::SoundRecord>(loaded));
    }
    if (int rc = applyArgs(ctx, cmd, a, settings)) return rc;

    // Replacement is confirmed before generating, so a declined overwrite costs no generation and
    // writes nothing.
    if (int rc = confirmReplace(ctx, a.out)) return rc;
    auto generated = sound::generate(settings);
    // A generation the program refuses is shown through the prompter rather than ctx.err and ends
    // with kRefused.
    if (auto* msg = std::get_if<platform::Message>(&generated)) {
        ctx.prompter.show(*msg);
        return kRefused;
    }
    const auto& g = std::get<sound::Generation>(generated);
    // The requested cycles are reported against the count the generation actually used and the
    // allowed bounds.
    if (!a.cycles.empty()) {
        reportFitted(ctx.err, "--cycles", a.cycles, std::to_string(g.cycles),
                     std::to_string(sound::kMinCycles), std::to_string(sound::kMaxCycles));
    }
    if (!a.factor.empty()) {
        // The search moves the factor on; what is reported is only the bound
        // a factor outside 0.1..4 was held at.
        const double asked = settings.factor;
        const double held = std::clamp(asked, sound::kMinFactor, sound::kMaxFactor);
        // Only a clamped value is reported; for example, 5 against the 0.1..4 bound is reported as
        // held at 4, while 2.5 reports nothing.
        if (held != asked) {
            reportFitted(ctx.err, "--factor", a.factor, sound::factorText(held),
                         sound::factorText(sound::kMinFactor),
                         sound::factorText(sound::kMaxFactor));
        }
    }
    std::string error;
    // The file stores the (possibly loaded and overridden) components together with the generated
    // table.
    if (!sound::saveSoundFile(a.out, sound::makeSoundRecord(settings.components, g.table),
                              &error)) {
        ctx.err << a.out << ": " << error << "\n";
        return kBadFile;
    }
    // The include file is written only after the .snd has been saved, so a failure here returns
    // kBadFile with OUT.snd already written.
    if (a.inc && !sound::writeSoundInclude(ctx.folder.dir(), *a.inc, g.table, &error)) {
        ctx.err << sound::soundIncludeName(*a.inc) << ": " << error << "\n";
        return kBadFile;
    }
    ctx.out << "Max table value " << g.maxValue << ", Min table value " << g.minValue
            << ", Amplification Factor " << sound::factorText(g.factor) << ", Offset value "
            << g.offset << ", Number of root cycles " << g.cycles << "\n";
    std::string text = sound::includeText(g.table);
    // Carriage returns from includeText are dropped, so the table is printed with the stream's own
    // newlines only.
    for (char c : text) {
        if (c != '\r') ctx.out << c;
    }
    return kOk;
}

}  // namespace

void registerSoundCommands(Registry& r) {
    r.add({"sound",
           "sound OUT.snd [--amp A,A,A,A] [--phase P,P,P,P] [--shape S,S,S,S] [--cycles C] "
           "[--factor F] [--inc N] [--load IN.snd]",
           "Generates a sound table from four components (frequency 1.0, 1.25, 1.5 and\n"
           "2.0 times the root) as the Wave Table Generator does, saves it as a sound\n"
           "table file OUT.snd and prints the search's result and the 256 values as the\n"
           "include text shows them.\n\n"
           "  --amp A,A,A,A     amplitudes 0..100 (default 100 each)\n"
           "  --phase P,P,P,P   phases 0..255 in 256ths of each component's cycle (0)\n"
           "  --shape S,S,S,S   sine, triangle, square or sawtooth (sine)\n"
           "  --cycles C        number of root cycles in the table (4; below 1 counts as 1)\n"
           "  --factor F        starting amplification factor (1.0; kept within 0.1..4)\n"
           "  --inc N           also write SoundTableN.inc (N = 1..4) to the program's folder\n"
           "  --load IN.snd     start from the components stored in IN.snd\n\n"
           "All amplitudes at zero is refused with the program's message (exit 3).\n",
           runSound});
}

}  // namespace lumivex::cli
