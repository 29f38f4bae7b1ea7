// The uploads: upload-sessions, upload-sound, upload-code (the device helper's).
#include <unistd.h>

#include <algorithm>
#include <ostream>

#include "album/album.h"
#include "album/code_upload.h"
#include "album/session_upload.h"
#include "album_load.h"
#include "cli.h"
#include "command_link.h"
#include "helpers.h"
#include "options.h"
#include "platform/numtext.h"
#include "session/file_name.h"
#include "sound/sound_send.h"

namespace lumivex::cli {
namespace {
namespace fs = std::filesystem;
using album::Album;
using platform::countOf;

// ---- the link for an upload ------------------------------------------------------

// The upload's progress as a bar on the terminal.
class ProgressBar {
  public:
    // Drawn only on a terminal: in a log the redrawn line is noise.
    explicit ProgressBar(std::ostream& err) : err_(err), enabled_(isatty(STDERR_FILENO) != 0) {}
    void show(const link::UploadProgress& p) {
        if (!enabled_) return;
        if (!p.panelShown()) {
            end();
            return;
        }
        if (p.label() == label_ && p.barValue() == value_) return;
        if (p.label() != label_) end();
        label_ = p.label();
        value_ = p.barValue();
        int filled = value_ * 30 / 100;
        err_ << "\r" << label_ << " [" << std::string(static_cast<std::size_t>(filled), '#')
             << std::string(static_cast<std::size_t>(30 - filled), ' ') << "] " << value_ << "%"
             << std::flush;
        open_ = true;
    }
    void end() {
        if (open_) err_ << "\n";
        open_ = false;
        label_.clear();
        value_ = -1;
    }

  private:
    std::ostream& err_;
    bool enabled_;
    std::string label_;
    int value_ = -1;
    bool open_ = false;
};

// The command's link at upload speed for the length of one upload, its
// progress drawn as a bar. When the upload ends, whichever way, the port
// closes; with the stop flag raised (Ctrl+C, SIGTERM) it closes without
// waiting either.
class UploadLink {
  public:
    UploadLink(Context& ctx, const LinkTarget& target) : bar_(ctx.err), link_(ctx, target) {
        link_.dev().link.setCommSpeed(link::kUploadSpeed);
        link_.session().onTick = [this] {
            link_.dev().tick();
            bar_.show(link_.dev().upload);
        };
    }
    ~UploadLink() {
        link_.dev().link.closeCommPort();
        bar_.end();
    }
    bool open() { return link_.dev().link.openCommPort(); }
    // The bar's line ends before the summary is printed.
    void endProgress() { bar_.end(); }
    link::DeviceLink& dev() { return link_.dev(); }

  private:
    ProgressBar bar_;
    CommandLink link_;
};

// The exit of an upload that ended early. A port that went away has been
// reported by the link already (naming the port).
int endedEarly(Context& ctx, const link::Link& link) {
    if (link.portLost()) return kBadFile;
    if (link.stopRequested()) {
        ctx.err << "The upload was stopped.\n";
        return kInterrupted;
    }
    return kRefused;
}

// Declares --port, --wire and --rate.
Options& linkOptions(Options& p) {
    return p.value("--port", checkPort).value("--wire").value("--rate", [](const std::string& v) {
        auto r = parseInt(v);
        return r && *r >= 1 && *r <= 6 ? std::string() : std::string("--rate must be 1..6");
    });
}

// The target the link options give; a usage error when not exactly one of
// a port and a wire file is named.
std::optional<LinkTarget> linkTarget(const Options& p, std::string& why) {
    LinkTarget t{p.get("--port"), p.get("--wire"),
                 p.has("--rate") ? *parseInt(p.get("--rate")) : 1};
    if (t.port.empty() == t.wire.empty()) {
        why = "give either --port DEV or --wire OUT";
        return std::nullopt;
    }
    return t;
}

// A wire file is an output like any other: an existing one is replaced only
// when the question is answered Yes.
int confirmTarget(Context& ctx, const LinkTarget& target) {
    return target.wire.empty() ? kOk : confirmReplace(ctx, target.wire);
}

// ---- upload-sessions -------------------------------------------------------------

int runUploadSessions(Context& ctx, const Args& args, const Command& cmd) {
    Options p(Options::Stray::Unexpected, 1);
    linkOptions(p).valueOrArgument("--area");
    std::string why;
    if (!p.parse(args, why)) return usageError(ctx, cmd, why);
    if (p.arguments().empty()) return usageError(ctx, cmd, "an album FILE is required");
    const std::string area = p.get("--area");
    if (area != "primary" && area != "utility")
        return usageError(ctx, cmd, "--area must be primary or utility");
    auto target = linkTarget(p, why);
    if (!target) return usageError(ctx, cmd, why);
    if (int rc = confirmTarget(ctx, *target)) return rc;

    Album album(ctx.folder, ctx.prompter);
    if (int rc = loadAlbumForUse(ctx, album, absolutePath(p.arguments()[0]))) return rc;
    const int listed = album.count();
    UploadLink up(ctx, *target);
    // A wire file that cannot be made has been named with its error; the
    // upload's own message would speak of a serial port.
    if (!up.open() && !target->wire.empty()) return kBadFile;
    auto r =
        album::sendSessions(album, area == "primary" ? album::Area::Primary : album::Area::Utility,
                            up.dev().link, up.dev().upload);
    up.endProgress();
    switch (r.status) {
        case album::BuildStatus::Sent:
            if (r.sessions == 0) {
                ctx.out << "Erased the utility area (" << countOf(r.dataPackets, "data packet")
                        << ").\n";
                return kOk;
            }
            ctx.out << "Sent " << countOf(r.sessions, "session") << " in "
                    << countOf(r.dataPackets, "data packet") << " to the " << area << " area.\n";
            return sessionsLeftOut(ctx, p.arguments()[0], r.sessions, listed);
        case album::BuildStatus::NoSessions:
            return sessionsLeftOut(ctx, p.arguments()[0], 0, listed);
        case album::BuildStatus::PortClosed:
            return kBadFile;
        case album::BuildStatus::NothingToDo:
            ctx.err << "Nothing was sent.\n";
            return kRefused;
        case album::BuildStatus::Stopped:
            return endedEarly(ctx, up.dev().link);
        default:
            return kRefused;
    }
}

// ---- upload-sound ------------------------------------------------------------------

int runUploadSound(Context& ctx, const Args& args, const Command& cmd) {
    Options p(Options::Stray::Unexpected);
    linkOptions(p);
    std::string why;
    if (!p.parse(args, why)) return usageError(ctx, cmd, why);
    auto target = linkTarget(p, why);
    if (!target) return usageError(ctx, cmd, why);
    if (int rc = confirmTarget(ctx, *target)) return rc;
    // The device has four tables: a fifth file would silently not be sent.
    if (p.arguments().size() > sound::kMaxSendTables) {
        return usageError(ctx, cmd,
                          "at most " + std::to_string(sound::kMaxSendTables) +
                              " sound tables, not " + std::to_string(p.arguments().size()));
    }
    std::vector<fs::path> files;
    for (const std::string& f : p.arguments())
        files.push_back(absolutePath(f));
    auto tables = sound::readSendTables(files);
    if (auto* msg = std::get_if<platform::Message>(&tables)) {
        printMessage(ctx.err, *msg);
        return kBadFile;
    }
    auto packets = sound::soundSendPackets(std::get<0>(tables));
    if (auto* msg = std::get_if<platform::Message>(&packets)) {
        printMessage(ctx.err, *msg);
        return kRefused;
    }
    const auto& list = std::get<0>(packets);
    UploadLink up(ctx, *target);
    if (!up.open()) return kBadFile;
    link::DeviceLink& dev = up.dev();
    dev.upload.beginSection("Sound Tables", static_cast<int>(list.size()));
    for (const sound::UploadPacket& p : list) {
        link::DevicePacket packet;
        for (std::size_t i = 0; i < p.size() && i < packet.bytes.size(); ++i)
            packet.bytes[i] = p[i];
        if (!dev.link.queuePacket(packet)) return endedEarly(ctx, dev.link);
        dev.upload.dataQueued();
    }
    const bool whole = dev.upload.awaitEnd(dev.link);
    dev.upload.finish();
    up.endProgress();
    if (!whole) return endedEarly(ctx, dev.link);
    ctx.out << "Sent " << countOf(std::min<std::size_t>(files.size(), 4), "sound table") << " in "
            << countOf(list.size(), "packet") << ".\n";
    return kOk;
}

// ---- upload-code -------------------------------------------------------------------

int runUploadCode(Context& ctx, const Args& args, const Command& cmd) {
    Options p(Options::Stray::Unexpected, 1);
    linkOptions(p).flag("--no-sessions").flag("--no-code").flag("--no-prefs");
    std::string why;
    if (!p.parse(args, why)) return usageError(ctx, cmd, why);
    if (p.arguments().empty()) return usageError(ctx, cmd, "a code FILE is required");
    auto target = linkTarget(p, why);
    if (!target) return usageError(ctx, cmd, why);
    if (int rc = confirmTarget(ctx, *target)) return rc;
    album::CodeBoxes boxes;
    boxes.sessionData = !p.has("--no-sessions");
    boxes.newCode = !p.has("--no-code");
    boxes.userPrefs = !p.has("--no-prefs");
    auto named =
        session::applyFileNameRule(ctx.prompter, absolutePath(p.arguments()[0]).string(), ".lts");
    if (!named.ok()) return kRefused;
    album::CodeFile code = album::readCodeFile(named.path);
    if (code.refusal) {
        ctx.prompter.show(*code.refusal);
        return kBadFile;
    }
    album::CodePlan plan = album::planCodeUpload(code.records, boxes, named.fileName);
    if (!plan.ok()) {
        ctx.prompter.show(*plan.refusal);
        return kBadFile;
    }
    UploadLink up(ctx, *target);
    // A wire file that cannot be made has been named with its error; the
    // upload's own message would speak of a serial port.
    if (!up.open() && !target->wire.empty()) return kBadFile;
    auto r = album::sendCode(plan, up.dev().link, up.dev().upload);
    up.endProgress();
    switch (r.status) {
        case album::CodeUploadStatus::Sent:
            ctx.out << "Sent " << countOf(r.sections, "section") << " in "
                    << countOf(r.dataPackets, "data packet") << ".\n";
            return kOk;
        case album::CodeUploadStatus::NothingToSend:
            ctx.err << "No checked section holds records: nothing was sent.\n";
            return kRefused;
        case album::CodeUploadStatus::PortClosed:
            return kBadFile;
        case album::CodeUploadStatus::Stopped:
            return endedEarly(ctx, up.dev().link);
        default:
            return kRefused;
    }
}

}  // namespace

void addUploadRuns(std::map<std::string, RunFunction>& runs) {
    runs["upload-sessions"] = runUploadSessions;
    runs["upload-sound"] = runUploadSound;
    runs["upload-code"] = runUploadCode;
}

}  // namespace lumivex::cli
