// Device link commands: run, monitor, send-bf, send-ss.
#include <ostream>

#include "cli.h"
#include "command_link.h"
#include "helpers.h"
#include "link/senders.h"
#include "options.h"
#include "session/segment_table.h"

namespace lumivex::cli {
namespace {
using session::SegmentTable;

// ---- run ---------------------------------------------------------------------

int runRun(Context& ctx, const Args& args, const Command& cmd) {
    Options p(Options::Stray::Unknown);
    p.value("--port", checkPort);
    p.value("--delay").value("--rate").flag("--no-repeat");
    if (std::string why; !p.parse(args, why)) return usageError(ctx, cmd, why);
    const Args& plain = p.arguments();
    // A run takes the whole session (one argument) or a segment range (three); two arguments are
    // refused.
    if (plain.size() != 1 && plain.size() != 3)
        return usageError(ctx, cmd, "FILE, or FILE FIRST LAST, is required");
    if (!p.has("--port")) return usageError(ctx, cmd, "--port DEV is required");
    if (p.has("--delay") && p.has("--no-repeat")) {
        return usageError(ctx, cmd, "--delay and --no-repeat exclude each other");
    }
    // An absent option keeps its fallback; a value that is not a whole number in lo..hi makes the
    // helper return false.
    auto intOption = [&](const char* name, int lo, int hi, int fallback, int& out) {
        out = fallback;
        if (!p.has(name)) return true;
        auto v = parseInt(p.get(name));
        if (!v || *v < lo || *v > hi) return false;
        out = *v;
        return true;
    };
    int rate = 1, delay = 2, from = 0, to = 0;
    if (!intOption("--rate", 1, 6, 1, rate)) return usageError(ctx, cmd, "--rate takes 1..6");
    if (!intOption("--delay", 0, 10, 2, delay)) return usageError(ctx, cmd, "--delay takes 0..10");
    SegmentTable table;
    // The session is opened before the range check, because the segment bounds depend on
    // `table.count()`.
    if (int rc = openSession(ctx, p.arguments()[0], table)) return rc;
    if (plain.size() == 3) {
        auto first = parseInt(plain[1]);
        auto last = parseInt(plain[2]);
        if (!first || !last || *first > *last)
            return usageError(ctx, cmd,
                              "FIRST and LAST must be segment numbers with FIRST <= LAST");
        // Both ends must lie within the session. For example, in a 12-segment session, "FILE 3 20"
        // is refused with notInSession naming segment 20.
        for (int s : {*first, *last}) {
            if (s < 1 || s > table.count())
                return notInSession(ctx, cmd, plain[0], s, table.count());
        }
        from = *first;
        to = *last;
    }
    if (p.get("--port").empty()) return usageError(ctx, cmd, "--port needs a device");

    // The link starts ticking here, so all argument and session errors above are reported before
    // the port is touched.
    CommandLink host(ctx, {p.get("--port"), {}, rate});
    auto& dev = host.dev();
    dev.runner.setRepeatDelay(delay);
    dev.runner.setDontRepeat(p.has("--no-repeat"));
    // Viewing must be on before a run starts, and it is turned off again when the run cannot
    // start.
    if (!dev.runner.setViewing(true)) return kBadFile;
    // A `from` of 0 means no range was given, so the whole session is run.
    bool started = from ? dev.runner.runSegments(table, from, to) : dev.runner.runSession(table);
    if (!started) {
        dev.runner.setViewing(false);
        return kBadFile;
    }
    std::string shown;
    // Each tick drives the device and prints the progress text only when it changes. Clearing
    // `shown` while no progress is displayed makes the same text print again when it returns.
    host.session().onTick = [&] {
        dev.tick();
        const auto& v = dev.runner.view();
        if (v.progressShown && v.progressText != shown) {
            shown = v.progressText;
            ctx.out << shown << std::endl;
        }
        if (!v.progressShown) shown.clear();
    };
    // A false result is treated as a stop from outside (an interrupt) before the runner went idle.
    bool finished = host.session().runUntil([&] { return !dev.runner.active(); });
    // A lost port is checked first: the run is cancelled and the command exits 2, not 130.
    if (dev.link.portLost()) {
        dev.runner.cancel();  // the run file goes; the port is closed already
        return kBadFile;
    }
    if (!finished) {
        // Cancelled as "Cancel" does: the device still hears its Stop, unless
        // a second interrupt cuts that wait short too.
        dev.link.clearStop();
        dev.runner.cancel();
        ctx.out << "Cancelled" << std::endl;
        return kInterrupted;
    }
    dev.runner.setViewing(false);
    return kOk;
}

// ---- monitor -----------------------------------------------------------------

int runMonitor(Context& ctx, const Args& args, const Command& cmd) {
    Options p(Options::Stray::Unknown);
    p.value("--port", checkPort).value("--seconds").flag("--relay");
    if (std::string why; !p.parse(args, why)) return usageError(ctx, cmd, why);
    if (!p.arguments().empty())
        return usageError(ctx, cmd, "unexpected argument '" + p.arguments()[0] + "'");
    if (!p.has("--port")) return usageError(ctx, cmd, "--port DEV is required");
    // A value of 0 means no time limit: only an interrupt or a lost port ends the watch.
    double seconds = 0;
    if (p.has("--seconds")) {
        auto v = parseNumber(p.get("--seconds"));
        if (!v || *v <= 0) return usageError(ctx, cmd, "--seconds takes a positive number");
        seconds = *v;
    }
    if (p.get("--port").empty()) return usageError(ctx, cmd, "--port needs a device");
    CommandLink host(ctx, {p.get("--port"), {}, 1});
    auto& dev = host.dev();
    auto& view = dev.link.sensorView();
    view.relay = p.has("--relay");
    int relayed = 0, dropped = 0;
    view.onFrame = [&](const link::SensorFrame& f) {
        ctx.out << link::SensorView::kHeadings[static_cast<std::size_t>(f.channel)] << ": "
                << f.value;
        // The relay never waits: faster than the link sends, frames find the
        // queue full and are dropped.
        if (f.relay == link::Relay::Queued) {
            ctx.out << " (relayed)";
            ++relayed;
        } else if (f.relay == link::Relay::Dropped) {
            ctx.out << " (dropped: send queue full)";
            ++dropped;
        }
        ctx.out << std::endl;
    };
    // The real-time speed is set before the port opens.
    dev.link.setCommSpeed(link::kRealTimeSpeed);
    if (!dev.link.openCommPort()) return kBadFile;
    const platform::Clock& clock = host.session().clock();
    const double opened = clock.seconds();
    // timedOut is true only when --seconds elapsed; an interrupt gives false, and the command
    // exits 130.
    const bool timedOut =
        host.session().runUntil([&] { return seconds > 0 && clock.seconds() - opened >= seconds; });
    // The watch is over: frames that arrive while the port closes are
    // neither shown nor relayed, so every frame shown as relayed goes out.
    view.onFrame = nullptr;
    view.relay = false;
    if (dropped > 0) {
        ctx.err << "Relayed " << relayed << " of " << relayed + dropped << " frames; " << dropped
                << " were dropped because the send queue was full.\n";
    }
    // After a lost port, the summary of dropped frames is still printed, but the port is not
    // closed again and the command exits 2.
    if (dev.link.portLost()) return kBadFile;
    // The interrupt that ended the watch is honoured: the closing Stop still goes out.
    dev.link.clearStop();
    dev.link.closeCommPort();
    return timedOut ? kOk : kInterrupted;
}

// ---- send-bf / send-ss -------------------------------------------------------

struct SendArgs {
    std::string file;
    int segment = 0;
    bool storeDefault = false;
    LinkTarget target;
};

// Parses the options shared by send-bf and send-ss; the segment's range is checked later, once the
// session is open.
int parseSend(Context& ctx, const Args& args, const Command& cmd, SendArgs& out) {
    Options p(Options::Stray::Unknown);
    p.value("--port", checkPort).flag("--default");
    if (std::string why; !p.parse(args, why)) return usageError(ctx, cmd, why);
    if (p.arguments().size() != 2) return usageError(ctx, cmd, "FILE and SEG are required");
    if (!p.has("--port")) return usageError(ctx, cmd, "--port DEV is required");
    auto seg = parseInt(p.arguments()[1]);
    if (!seg) return usageError(ctx, cmd, "SEG must be a segment number");
    out.file = p.arguments()[0];
    out.segment = *seg;
    out.storeDefault = p.has("--default");
    out.target.port = p.get("--port");
    if (out.target.port.empty()) return usageError(ctx, cmd, "--port needs a device");
    return kOk;
}

int runSendBf(Context& ctx, const Args& args, const Command& cmd) {
    SendArgs a;
    if (int rc = parseSend(ctx, args, cmd, a)) return rc;
    SegmentTable table;
    if (int rc = openSession(ctx, a.file, table)) return rc;
    if (a.segment < 1 || a.segment > table.count())
        return notInSession(ctx, cmd, a.file, a.segment, table.count());
    int first = a.segment;
    // Either record of a pair names the segment.
    if (table.kindOf(first) == session::Kind::Bf2 && first > 1) --first;
    auto r1 = first >= 1 && first <= table.count() ? table.read(first) : std::nullopt;
    auto r2 = first + 1 <= table.count() ? table.read(first + 1) : std::nullopt;
    // Both records must be present and ordered Bf1 then Bf2; otherwise exit 3 and no link is made.
    if (!r1 || !r2 || r1->kind() != session::Kind::Bf1 || r2->kind() != session::Kind::Bf2) {
        ctx.err << a.file << ": segment " << a.segment << " is not a Biofeedback control segment\n";
        return kRefused;
    }
    // The 24-byte block holds the first record's codes from offset 0 and the second record's codes
    // from offset 12.
    std::array<std::uint8_t, 24> block{};
    std::copy(r1->Codes.begin(), r1->Codes.end(), block.begin());
    std::copy(r2->Codes.begin(), r2->Codes.end(), block.begin() + 12);
    // The link is made only after the session and segment pass their checks, so a wrong segment
    // never opens the port.
    CommandLink host(ctx, a.target);
    if (!link::sendBiofeedback(host.dev().link, block, a.storeDefault)) return kBadFile;
    ctx.out << "Biofeedback settings of segment " << first << " sent"
            << (a.storeDefault ? " as the device's default" : "") << "\n";
    return kOk;
}

int runSendSs(Context& ctx, const Args& args, const Command& cmd) {
    SendArgs a;
    if (int rc = parseSend(ctx, args, cmd, a)) return rc;
    SegmentTable table;
    if (int rc = openSession(ctx, a.file, table)) return rc;
    if (a.segment < 1 || a.segment > table.count())
        return notInSession(ctx, cmd, a.file, a.segment, table.count());
    auto r = a.segment >= 1 && a.segment <= table.count() ? table.read(a.segment) : std::nullopt;
    if (!r || r->kind() != session::Kind::Supplemental) {
        ctx.err << a.file << ": segment " << a.segment
                << " is not a Supplemental Command segment\n";
        return kRefused;
    }
    CommandLink host(ctx, a.target);
    // A failed send exits 2; --default asks the device to keep the values as its default.
    if (!link::sendSpecialValues(host.dev().link, r->Codes, a.storeDefault)) return kBadFile;
    ctx.out << "Special values of segment " << a.segment << " sent"
            << (a.storeDefault ? " as the device's default" : "") << "\n";
    return kOk;
}

}  // namespace

// Maps each device command name to its run function, for the caller to attach.
void addDeviceRuns(std::map<std::string, RunFunction>& runs) {
    runs["run"] = runRun;
    runs["monitor"] = runMonitor;
    runs["send-bf"] = runSendBf;
    runs["send-ss"] = runSendSs;
}

}  // namespace lumivex::cli
