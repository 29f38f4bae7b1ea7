#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/serial_port.h"

namespace lumivex::testing {

// A serial port in memory: records what is written and when, can refuse to
// open, can hold written bytes like a slow line, can lose its device, and can
// deliver received bytes in chunks of nine.
class FakeSerialPort : public platform::SerialPort {
  public:
    platform::OpenError open(int number, std::string_view settings) override {
        opens.push_back({number, std::string(settings)});
        auto it = openErrors.find(number);
        platform::OpenError e = it == openErrors.end() ? platform::OpenError::None : it->second;
        if (e != platform::OpenError::None) return e;
        open_ = true;
        gone = false;
        return e;
    }
    void close() override {
        open_ = false;
        ++closes;
    }
    bool isOpen() const override { return open_; }
    std::string errorText() const override {
        return gone ? "Input/output error" : "No such file or directory";
    }
    std::string describe(int number) const override {
        return "COM" + std::to_string(number) + " (fake)";
    }
    void setDtr(bool on) override { dtr = on; }
    void setRts(bool on) override { rts = on; }
    std::size_t bytesNotSent() const override { return pending; }
    void discardOutput() override {
        pending = 0;
        ++outputDiscards;
    }
    void discardInput() override { ++inputDiscards; }
    void write(std::span<const std::uint8_t> bytes) override {
        ++writeCalls;
        if (gone) {
            // Like a real port whose line hung up: the bytes never leave.
            pending += bytes.size();
            return;
        }
        for (auto b : bytes) {
            wire.push_back(b);
            writeTick.push_back(tick);
        }
        if (slow) pending += bytes.size();
    }

    // Delivers bytes as the port would: in chunks of nine.
    void feed(const std::vector<std::uint8_t>& bytes) {
        for (std::size_t i = 0; i + platform::kReceiveChunk <= bytes.size();
             i += platform::kReceiveChunk) {
            std::array<std::uint8_t, platform::kReceiveChunk> chunk{};
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i), chunk.size(),
                        chunk.begin());
            received(chunk);
        }
    }
    void raise(platform::CommEvent kind) { event(kind); }
    bool lost() const override { return open_ && gone; }
    // The device goes away: from now on every write fails and what is
    // written stays in the output buffer for good.
    void vanish() { gone = true; }

    // Frames written, split at the tick they were written in.
    std::vector<std::vector<std::uint8_t>> frames() const {
        std::vector<std::vector<std::uint8_t>> out;
        for (std::size_t i = 0; i < wire.size(); ++i) {
            if (i == 0 || writeTick[i] != writeTick[i - 1]) out.emplace_back();
            out.back().push_back(wire[i]);
        }
        return out;
    }

    struct Open {
        int number;
        std::string settings;
    };
    std::vector<Open> opens;
    std::map<int, platform::OpenError> openErrors;
    std::vector<std::uint8_t> wire;
    std::vector<int> writeTick;
    int tick = 0;
    int writeCalls = 0;
    int closes = 0;
    int outputDiscards = 0;
    int inputDiscards = 0;
    bool dtr = true;
    bool rts = false;
    bool slow = false;
    bool gone = false;
    std::size_t pending = 0;

  private:
    bool open_ = false;
};

}  // namespace lumivex::testing
