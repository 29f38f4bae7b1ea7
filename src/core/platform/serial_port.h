#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lumivex::platform {

// Kinds of port event the link reacts to. The numbers are those the device
// tools have always used for them.
enum class CommEvent : int {
    Other = 0,
    Receive = 2,
    CtsTimeout = 1002,
    DsrTimeout = 1003,
    ReceiveOverflow = 1008,
    TransmitBufferFull = 1010,
    DcbError = 1011,
};

// Why an open failed. Probing tells "already open" and "no such port" apart
// from every other failure.
enum class OpenError {
    None,
    AlreadyOpen,  // the port is in use
    InvalidPort,  // no device behind this port number
    Other,        // anything else (the system's text says what)
    // The user may not open the device: on Linux serial devices belong to
    // the group "dialout", which a new user is not in.
    PermissionDenied,
};

// What a user refused a port for lack of permission is told to do.
inline constexpr std::string_view kPortPermissionAdvice =
    "Add your user to the 'dialout' group and log in again.";

// Speed and framing as the settings text gives them: "4800,N,8,1".
struct PortSettings {
    int baud = 19200;
    char parity = 'N';
    int dataBits = 8;
    int stopBits = 1;
};
std::optional<PortSettings> parsePortSettings(std::string_view text);

// Receive notifications carry exactly this many bytes.
inline constexpr std::size_t kReceiveChunk = 9;

// The serial line to the device: one of the four numbered ports, opened with a
// settings text, written byte by byte, and reporting received bytes in chunks
// of nine.
class SerialPort {
  public:
    using ReceiveHandler = std::function<void(std::span<const std::uint8_t, kReceiveChunk>)>;
    using EventHandler = std::function<void(CommEvent)>;

    virtual ~SerialPort() = default;

    // Opens port `number` (1..4) with `settings` ("19200,N,8,1"); the output
    // buffer holds 4096 bytes, input is binary.
    virtual OpenError open(int number, std::string_view settings) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The system's text for the last failed operation.
    virtual std::string errorText() const = 0;
    // How the port is shown to the user: "COM1 (/dev/ttyUSB0)".
    virtual std::string describe(int number) const = 0;

    virtual void setDtr(bool on) = 0;
    virtual void setRts(bool on) = 0;
    // Bytes written but not yet on the line, including what the operating
    // system still holds.
    virtual std::size_t bytesNotSent() const = 0;
    virtual void discardOutput() = 0;
    virtual void discardInput() = 0;
    virtual void write(std::span<const std::uint8_t> bytes) = 0;
    // The open port has failed for good: the device or its adapter went away
    // (a write or read answered EIO or ENXIO, the line hung up). Nothing
    // written will ever leave, so the link stops waiting for the line. A
    // passing stall is no such failure. Cleared when the port is opened again.
    // A port that cannot tell (a file, a null sink) never reports it.
    virtual bool lost() const { return false; }

    void setReceiveHandler(ReceiveHandler handler) { onReceive_ = std::move(handler); }
    void setEventHandler(EventHandler handler) { onEvent_ = std::move(handler); }

  protected:
    void received(std::span<const std::uint8_t, kReceiveChunk> chunk) {
        if (onReceive_) onReceive_(chunk);
    }
    void event(CommEvent kind) {
        if (onEvent_) onEvent_(kind);
    }

  private:
    ReceiveHandler onReceive_;
    EventHandler onEvent_;
};

}  // namespace lumivex::platform
