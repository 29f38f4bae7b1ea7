// lumivex-sim: the Lumivex device's end of the serial protocol, for trying
// and testing the program without hardware.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "image_decoder.h"
#include "lumivex_version.h"
#include "platform/files.h"
#include "sensor_player.h"
#include "sim_device.h"

using namespace lumivex;

namespace {

// Set by the signal handler and checked by the main loop and writeAll; the loop's poll waits at
// most a second, so a stop takes effect promptly.
volatile std::sig_atomic_t gStop = 0;
void onSignal(int) {
    gStop = 1;
}

const char* kUsage =
    "usage: lumivex-sim [--device PATH] [--baud 4800|19200] [--log FILE] [--state FILE]\n"
    "                   [--sensor-every MS [--sensor-kind summed|plain]] [--sensor-script FILE]\n"
    "       lumivex-sim --decode IMAGE --base ADDR [--utility]\n"
    "       lumivex-sim --version\n\n"
    "Without --device a pseudo-terminal is opened; the first line on standard output is\n"
    "the path the program should use as its port (e.g. LUMIVEX_COM2=/dev/pts/5).\n"
    "--log writes one JSON line per frame received (kind, code, payload, check word valid);\n"
    "--state keeps a JSON file of what the device holds (segment shown, biofeedback and\n"
    "special values, decoded session areas, code sections, sound tables).\n"
    "--sensor-every plays the biofeedback unit: a frame every MS milliseconds (summed frames\n"
    "cycle through the six channels); --sensor-script plays 'DELAY_MS summed CH V1 [V2]',\n"
    "'DELAY_MS bad CH V1', 'DELAY_MS plain V' or 'DELAY_MS raw B ...' lines.\n"
    "--decode reads a session area image from a file and prints its sessions as JSON.\n";

struct Options {
    std::string device, log, state, script, decode;
    int baud = 4800;
    int sensorEveryMs = 0;
    std::string sensorKind = "summed";
    long base = -1;
    bool utility = false;
};

// Returns false on an unknown option, a missing value or a bad value; the caller then prints the
// usage text.
bool parseArgs(int argc, char** argv, Options& o) {
    // "--opt=value" is "--opt value".
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto eq = a.find('=');
        // Only arguments starting with "--" are split, and only at the first '='. For example,
        // "--log=a=b" becomes "--log" and "a=b".
        if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
            args.push_back(a.substr(0, eq));
            args.push_back(a.substr(eq + 1));
        } else {
            args.push_back(a);
        }
    }
    const std::size_t count = args.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::string a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= count) return false;
            // Advancing i here keeps the value from being read as an option.
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--device") {
            if (!value(o.device)) return false;
        } else if (a == "--log") {
            if (!value(o.log)) return false;
        } else if (a == "--state") {
            if (!value(o.state)) return false;
        } else if (a == "--sensor-script") {
            if (!value(o.script)) return false;
        } else if (a == "--sensor-kind") {
            if (!value(o.sensorKind) || (o.sensorKind != "summed" && o.sensorKind != "plain"))
                return false;
        } else if (a == "--sensor-every") {
            if (!value(v)) return false;
            // atoi gives 0 for text that is not a number, so the check below rejects it.
            o.sensorEveryMs = std::atoi(v.c_str());
            if (o.sensorEveryMs <= 0) return false;
        } else if (a == "--baud") {
            if (!value(v)) return false;
            o.baud = std::atoi(v.c_str());
            if (o.baud != 4800 && o.baud != 19200) return false;
        } else if (a == "--decode") {
            if (!value(o.decode)) return false;
        } else if (a == "--base") {
            if (!value(v)) return false;
            // Base 0 accepts 0x hex, leading-zero octal or decimal; for example, "0x8000" gives
            // 32768.
            o.base = std::strtol(v.c_str(), nullptr, 0);
        } else if (a == "--utility") {
            o.utility = true;
        } else
            return false;
    }
    return true;
}

void makeRaw(int fd, int baud) {
    termios t{};
    // A descriptor that is not a terminal is left as it is.
    if (tcgetattr(fd, &t) != 0) return;
    cfmakeraw(&t);
    // Any baud other than 19200 falls back to 4800.
    speed_t s = baud == 19200 ? B19200 : B4800;
    cfsetispeed(&t, s);
    cfsetospeed(&t, s);
    tcsetattr(fd, TCSANOW, &t);
}

// Opens the line: a given device, or a new pseudo-terminal whose other end
// the program opens. The simulator keeps that end open too, so the line does
// not hang up between the program's opens and closes.
int openLine(const Options& o, std::string& path, int& keepOpen) {
    keepOpen = -1;
    if (!o.device.empty()) {
        // Non-blocking, so reads and writes never hold up the loop.
        int fd = ::open(o.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return -1;
        makeRaw(fd, o.baud);
        path = o.device;
        return fd;
    }
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
    const char* name = ptsname(master);
    if (!name) return -1;
    path = name;
    // Raw mode and speed are set on the slave end, and the master is made non-blocking after.
    keepOpen = ::open(name, O_RDWR | O_NOCTTY);
    if (keepOpen >= 0) makeRaw(keepOpen, o.baud);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    return master;
}

int decodeFile(const Options& o) {
    std::string error;
    auto bytes = platform::readAll(o.decode, &error);
    if (!bytes) {
        std::cerr << "lumivex-sim: " << o.decode << ": " << error << "\n";
        return 2;
    }
    // Without --base, the image is taken to start at 0x8000; the cast keeps the low 16 bits.
    auto base = static_cast<std::uint16_t>(o.base < 0 ? 0x8000 : o.base);
    // Decoding errors still exit with 0, since they appear in the JSON's error field.
    std::cout << sim::decodeImage(*bytes, base, o.utility).json() << "\n";
    return 0;
}

// Writes the bytes unless the line stays full.
void writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Partial writes advance done and the rest is retried.
        auto n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return;
        } else {
            // A line nobody reads fills up: like the sensor unit, drop what
            // does not fit rather than hang, and never outlast a stop signal.
            if (gStop) return;
            pollfd p{fd, POLLOUT, 0};
            // The line gets up to 50 ms to make room; on a timeout the rest is dropped.
            if (poll(&p, 1, 50) == 0) return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // --version counts only as the sole argument; anywhere else parseArgs rejects it.
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::cout << "lumivex-sim " << platform::kVersion << "\n";
        return 0;
    }
    // Asked for, the help goes to stdout and is no error.
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        }
    }
    Options o;
    if (!parseArgs(argc, argv, o)) {
        std::cerr << kUsage;
        return 1;
    }
    // Decode mode never opens a line.
    if (!o.decode.empty()) return decodeFile(o);

    std::vector<sim::SensorEvent> script;
    if (!o.script.empty()) {
        std::string error;
        auto text = platform::readAll(o.script, &error);
        if (!text) {
            std::cerr << "lumivex-sim: " << o.script << ": " << error << "\n";
            return 2;
        }
        // Events are sent in list order, each once the elapsed time reaches its atMs.
        auto events = sim::parseSensorScript(std::string(text->begin(), text->end()), error);
        if (!events) {
            std::cerr << "lumivex-sim: " << o.script << ": " << error << "\n";
            return 2;
        }
        script = std::move(*events);
    }

    std::string path;
    int keep = -1;
    int fd = openLine(o, path, keep);
    // File and line failures exit with 2; usage errors exit with 1.
    if (fd < 0) {
        std::cerr << "lumivex-sim: cannot open the line: " << std::strerror(errno) << "\n";
        return 2;
    }
    std::ofstream log;
    if (!o.log.empty()) {
        log.open(o.log, std::ios::out | std::ios::trunc);
        if (!log) {
            std::cerr << "lumivex-sim: cannot write " << o.log << "\n";
            return 2;
        }
    }
    // The handlers are installed only after setup, so earlier failures exit directly.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // std::endl flushes, so a launcher reading stdout gets the port path at once.
    std::cout << path << std::endl;

    sim::SimDevice device;
    device.log = [&](const std::string& line) {
        // Each line is flushed, so the log can be read while the simulator runs.
        if (log) log << line << '\n' << std::flush;
    };
    auto saveState = [&] {
        if (!o.state.empty()) platform::writeTextAtomically(o.state, device.stateJson() + "\n");
    };
    // Saving at start means the state file exists before any frame arrives.
    saveState();

    auto start = std::chrono::steady_clock::now();
    auto nowMs = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    std::size_t nextScripted = 0;
    // The first periodic frame is due one period after start.
    double nextPeriodic = o.sensorEveryMs;
    int counter = 0;
    std::uint8_t buf[512];
    while (!gStop) {
        double now = nowMs();
        // The wait is the time until the next due event, capped at a second; an overdue event
        // gives a negative time, which becomes 0.
        double due = 1000;
        if (nextScripted < script.size()) due = std::min(due, script[nextScripted].atMs - now);
        if (o.sensorEveryMs > 0) due = std::min(due, nextPeriodic - now);
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, std::max(0, static_cast<int>(due)));
        if (ready > 0 && (p.revents & POLLIN)) {
            auto n = ::read(fd, buf, sizeof buf);
            if (n > 0) {
                // The device gets the bytes with their arrival time, and the state file is
                // rewritten only when the device reports a change.
                device.receive(buf, static_cast<std::size_t>(n), nowMs());
                if (device.stateChanged()) saveState();
            }
        } else if (ready > 0 && (p.revents & (POLLHUP | POLLERR))) {
            // Sleeping here keeps the loop from spinning while poll keeps reporting the hangup at
            // once.
            usleep(20000);  // nobody at the other end yet
        }
        now = nowMs();
        // Every overdue scripted event is sent in the same pass.
        while (nextScripted < script.size() && script[nextScripted].atMs <= now) {
            writeAll(fd, script[nextScripted++].bytes);
        }
        // At most one periodic frame goes out per pass. nextPeriodic steps from its own previous
        // value, so the schedule does not drift, and a late run catches up over the following
        // passes with zero waits.
        if (o.sensorEveryMs > 0 && nextPeriodic <= now) {
            ++counter;
            // counter is 1 for the first frame, so summed frames cycle through channels 1 to 5,
            // then 0.
            writeAll(fd, o.sensorKind == "plain" ? sim::plainFrame(counter)
                                                 : sim::summedFrame(counter % 6, counter));
            nextPeriodic += o.sensorEveryMs;
        }
    }
    // State is saved once more on stop, and the kept slave end is closed before the master.
    saveState();
    if (keep >= 0) ::close(keep);
    ::close(fd);
    return 0;
}
