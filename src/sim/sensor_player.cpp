/*
 * Builds byte frames for the device simulator and turns a line-based script into timed events that
 * carry them. Each script line adds its delay to a running time. The kind word then picks
 * summedFrame, plainFrame or a raw byte list, so events come out in order of their accumulated
 * times.
 */
#include "sensor_player.h"

#include <sstream>

namespace lumivex::sim {

// Two header bytes, a channel byte of '#' plus channel, then first and second high byte first. The
// last two bytes hold the sum of those seven bytes, high byte first. For example, first = 0x1234
// gives 0x12 then 0x34.
std::vector<std::uint8_t> summedFrame(int channel, int first, int second, bool badCheck) {
    std::vector<std::uint8_t> f{0xA3,
                                0x9A,
                                static_cast<std::uint8_t>('#' + channel),
                                static_cast<std::uint8_t>((first >> 8) & 0xFF),
                                static_cast<std::uint8_t>(first & 0xFF),
                                static_cast<std::uint8_t>((second >> 8) & 0xFF),
                                static_cast<std::uint8_t>(second & 0xFF)};
    unsigned sum = 0;
    for (auto b : f)
        sum += b;
    // One extra makes the stored sum disagree with the bytes, so a receiver that adds them again
    // rejects the frame.
    if (badCheck) ++sum;
    f.push_back(static_cast<std::uint8_t>((sum >> 8) & 0xFF));
    f.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    return f;
}

// Unlike summedFrame, value goes in low byte first and no check word follows; only its low 16 bits
// are kept.
std::vector<std::uint8_t> plainFrame(int value) {
    return {0xAA,
            0xAA,
            0x01,
            0,
            static_cast<std::uint8_t>(value & 0xFF),
            static_cast<std::uint8_t>((value >> 8) & 0xFF),
            0,
            0,
            0};
}

std::optional<std::vector<SensorEvent>> parseSensorScript(const std::string& text,
                                                          std::string& error) {
    std::vector<SensorEvent> events;
    std::istringstream lines(text);
    std::string line;
    double at = 0;
    int number = 0;
    // Base 0 lets stol take decimal, 0x hex and 0-prefixed octal. The used count rejects trailing
    // text such as "12ms", and empty or out-of-range words fail in the catch.
    auto toInt = [](const std::string& s, long& v) {
        try {
            std::size_t used = 0;
            v = std::stol(s, &used, 0);
            return used == s.size();
        } catch (...) {
            return false;
        }
    };
    while (std::getline(lines, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;)
            w.push_back(s);
        if (w.empty()) continue;
        std::vector<long> n;
        for (std::size_t i = 0; i < w.size(); ++i) {
            // Word 1 is the kind, the only word that need not be a number; the other words are
            // converted before the word count is checked.
            if (i == 1) continue;
            long v = 0;
            if (!toInt(w[i], v)) {
                error = "line " + std::to_string(number) + ": '" + w[i] + "' is not a number";
                return std::nullopt;
            }
            n.push_back(v);
        }
        if (w.size() < 3) {
            error = "line " + std::to_string(number) + ": expected DELAY_MS KIND VALUES";
            return std::nullopt;
        }
        // Delays accumulate: "100 raw 1" followed by "50 raw 2" gives events at 100 and 150 ms.
        at += static_cast<double>(n[0]);
        SensorEvent e{at, {}};
        const std::string& kind = w[1];
        if (kind == "summed" && n.size() >= 3) {
            e.bytes = summedFrame(static_cast<int>(n[1]), static_cast<int>(n[2]),
                                  n.size() > 3 ? static_cast<int>(n[3]) : 0);
        } else if (kind == "bad" && n.size() >= 3) {
            e.bytes = summedFrame(static_cast<int>(n[1]), static_cast<int>(n[2]), 0, true);
        } else if (kind == "plain") {
            e.bytes = plainFrame(static_cast<int>(n[1]));
        } else if (kind == "raw") {
            for (std::size_t i = 1; i < n.size(); ++i)
                e.bytes.push_back(static_cast<std::uint8_t>(n[i] & 0xFF));
        } else {
            error = "line " + std::to_string(number) + ": unknown kind '" + kind + "'";
            return std::nullopt;
        }
        events.push_back(std::move(e));
    }
    // Empty text, or text that is only comments, gives an empty list rather than an error.
    return events;
}

}  // namespace lumivex::sim
