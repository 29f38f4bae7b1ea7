// The commands that talk to the device, described once: lumivex-cli lists
// them and hands them to its device helper, which runs them.
#include <string>
#include <vector>

#include "helpers.h"

namespace lumivex::cli {
namespace {

// The port help that the run, monitor, send-bf and send-ss texts end with; those commands take
// only a serial port.
const char* kPortHelp =
    "A port DEV is a device path (/dev/ttyUSB0, a pseudo-terminal of lumivex-sim) or a slot\n"
    "name COM1..COM4; the slots map to the machine's serial devices, USB adapters first, and\n"
    "LUMIVEX_COM1..LUMIVEX_COM4 point a slot at any device.\n";

// The link help that the upload commands end with, since they also take --wire; the rate sets the
// gap between packets, so --rate 6 means one packet every 60 ms.
const char* kLinkHelp =
    "  --port DEV   the serial port: a device path (/dev/ttyUSB0, a pseudo-terminal) or "
    "COM1..COM4\n"
    "  --wire OUT   instead of a port: write the exact bytes that would be sent into OUT\n"
    "  --rate N     data transfer rate 1 (faster) .. 6 (slower): a packet every 10*N ms\n";

}  // namespace

// Each entry holds a name, a usage line, a help text and an empty run; lumivex-cli fills the run
// with a forwarder to the device helper, and the helper fills it from its runs map with
// runs.at(name), which throws std::out_of_range for a name that has no run function.
std::vector<Command> deviceCommands() {
    std::vector<Command> commands;
    // The run command plays a whole session or only the segments FIRST..LAST; its help describes
    // the repeat delay, the rate, and Ctrl+C ending with exit 130.
    commands.push_back(
        {"run",
         "run FILE [FIRST LAST] --port DEV [--delay N | --no-repeat] [--rate 1..6]",
         std::string(
             "Plays a session, or segments FIRST..LAST of it, on the device in real time, as\n"
             "\"Run Session\" and \"Run Segments\" do, printing the segment being played.\n"
             "After each pass the run repeats after N (0..10, default 2) delay units unless\n"
             "--no-repeat is given. --rate sets the data transfer rate (1 faster .. 6 slower).\n"
             "Ctrl+C cancels: the device gets its Stop command, the port is closed and the\n"
             "command exits 130.\n"
             "The session file is only read.\n") +
             kPortHelp,
         {}});
    // The monitor command reads frames until Ctrl+C (exit 130) or for --seconds N (exit 0);
    // --relay also forwards each frame to the device.
    commands.push_back(
        {"monitor",
         "monitor --port DEV [--relay] [--seconds N]",
         std::string(
             "Shows the biofeedback unit's sensor values as they arrive, one line per frame\n"
             "(\"EDR 1: 258\"). --relay sends each frame on to the device, as \"Send QL data to\n"
             "Lumivex\" does. Runs until Ctrl+C (exit 130), or for N seconds (exit 0).\n") +
             kPortHelp,
         {}});
    // The send-bf command takes SEG as a Biofeedback control segment; --default asks the device to
    // store the settings as its default.
    commands.push_back(
        {"send-bf",
         "send-bf FILE SEG --port DEV [--default]",
         std::string(
             "Sends the settings of the Biofeedback control segment SEG (either of its two\n"
             "records) to the device, as the editor's \"Send to Lumivex\" does; --default makes\n"
             "the device keep them as its default (\"Update default settings\").\n") +
             kPortHelp,
         {}});
    // The send-ss command is the Supplemental Command counterpart of send-bf and takes the same
    // --default.
    commands.push_back(
        {"send-ss",
         "send-ss FILE SEG --port DEV [--default]",
         std::string(
             "Sends the special values of the Supplemental Command segment SEG to the device,\n"
             "as the supplemental panel's \"Send to Lumivex\" does; --default makes the device\n"
             "keep them as its default (\"Update default sttings\").\n") +
             kPortHelp,
         {}});
    // The four-file limit in this help matches the kMaxSendTables check in runUploadSound, which
    // refuses a fifth file as a usage error.
    commands.push_back(
        {"upload-sound",
         "upload-sound A.snd [B.snd ...] (--port DEV | --wire OUT) [--rate 1..6]",
         std::string(
             "Sends up to four sound table files to the device (Start, Address 0xCE00, four\n"
             "Data packets per table, End), as \"Send Sound Tables to Lumivex\" does. More\n"
             "than four files is a usage error: none would be left out silently.\n\n") +
             kLinkHelp,
         {}});
    // The help promises exit 2 for a missing album or missing sessions and exit 4 when a malformed
    // session is left out.
    commands.push_back(
        {"upload-sessions",
         "upload-sessions ALBUM.LA2 --area primary|utility (--port DEV | --wire OUT) [--rate 1..6]",
         std::string(
             "Uploads the album's sessions as the device's Primary or Utility session area,\n"
             "showing a progress bar. An empty album erases the Utility area when the\n"
             "question is answered with --yes. A missing album, or one whose sessions are\n"
             "missing, sends nothing (exit 2); a session of improper format is left out\n"
             "and named (exit 4).\n\n") +
             kLinkHelp,
         {}});
    // Each --no- flag clears one of the three CodeBoxes sections that runUploadCode fills from
    // these options.
    commands.push_back(
        {"upload-code",
         "upload-code FILE.lts (--port DEV | --wire OUT) [--no-sessions] [--no-code] [--no-prefs]",
         std::string(
             "Uploads a code file made by 'srec' section by section, showing a progress bar.\n\n"
             "  --no-sessions  leave out the default Primary and Utility sessions\n"
             "  --no-code      leave out the device code sections\n"
             "  --no-prefs     leave out the default user preferences\n") +
             kLinkHelp,
         {}});
    // The registries receive the commands in the order they were pushed here.
    return commands;
}

}  // namespace lumivex::cli
