#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/serial_port.h"

namespace lumivex::qt {

// A serial port that writes what would go out on the line into a file: the
// same queue, drain and pacing run, only the bytes land on disk (a dry run).
class WireFilePort : public platform::SerialPort {
  public:
    explicit WireFilePort(std::filesystem::path path) : path_(std::move(path)) {}
    ~WireFilePort() override { close(); }
    WireFilePort(const WireFilePort&) = delete;
    WireFilePort& operator=(const WireFilePort&) = delete;

    platform::OpenError open(int number, std::string_view settings) override;
    void close() override;
    bool isOpen() const override { return file_ != nullptr; }
    std::string errorText() const override { return error_; }
    std::string describe(int number) const override;
    void setDtr(bool) override {}
    void setRts(bool) override {}
    std::size_t bytesNotSent() const override { return 0; }
    void discardOutput() override {}
    void discardInput() override {}
    void write(std::span<const std::uint8_t> bytes) override;
    bool lost() const override { return lost_; }

  private:
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    std::string error_;
    bool lost_ = false;
};

}  // namespace lumivex::qt
