#pragma once

#include <QObject>
#include <QSerialPort>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/serial_port.h"

namespace lumivex::qt {

// Which device each of the four port numbers reaches. On Windows the slots
// are COM1..COM4 themselves; elsewhere they are the machine's serial devices,
// USB adapters first, so a plugged-in adapter is reachable without editing
// anything. LUMIVEX_COM1..LUMIVEX_COM4 point a slot at any device (a test's
// pseudo-terminal, say).
class PortMap {
  public:
    static constexpr int kSlots = 4;

    // A serial device as the system lists it: its path and what it is ("FT232R
    // USB UART" for a USB adapter; empty for most built-in ports).
    struct SystemPort {
        std::string path;
        std::string description;
    };

    // The machine's devices, then the environment's overrides.
    static PortMap detect();
    // The same from a given list of devices.
    static PortMap fromPorts(const std::vector<SystemPort>& ports);

    const std::string& device(int number) const;
    // Setting a device forgets the description of the one before.
    void setDevice(int number, std::string path);
    // A device named by its path rather than by a slot (the command line's
    // --port /dev/ttyUSB0): its messages name the path alone.
    void setNamedDevice(int number, std::string path);
    bool namedByPath(int number) const;
    const std::string& description(int number) const;
    void setDescription(int number, std::string text);

    // "COM2" (any case) names slot 2; anything else is a device path.
    static std::optional<int> slotName(const std::string& text);

  private:
    std::array<std::string, kSlots> devices_;
    std::array<std::string, kSlots> descriptions_;
    std::array<bool, kSlots> named_{};
};

// The serial port on QSerialPort: nine-byte receive notifications, DTR and
// RTS (a pseudo-terminal that has no such lines is no error), and a count of
// unsent bytes that includes what the kernel still holds, so the link never
// starts a packet before the previous one has left the line.
class QtSerialPort : public QObject, public platform::SerialPort {
    Q_OBJECT
  public:
    explicit QtSerialPort(PortMap map, QObject* parent = nullptr);
    ~QtSerialPort() override;

    platform::OpenError open(int number, std::string_view settings) override;
    void close() override;
    bool isOpen() const override { return serial_.isOpen(); }
    std::string errorText() const override { return errorText_; }
    std::string describe(int number) const override;

    void setDtr(bool on) override;
    void setRts(bool on) override;
    std::size_t bytesNotSent() const override;
    void discardOutput() override;
    void discardInput() override;
    void write(std::span<const std::uint8_t> bytes) override;
    bool lost() const override { return lost_; }

    PortMap& map() { return map_; }

    // Why this user may not open `device`: the system's error number of an
    // access test, 0 when allowed. The system's own is the default; tests put
    // one here that refuses, since root is never refused.
    std::function<int(const std::string& device)> accessError;

  private:
    void readChunks();
    void onError(QSerialPort::SerialPortError error);
    void lose(const std::string& why) const;

    PortMap map_;
    mutable QSerialPort serial_;
    mutable std::string errorText_;
    mutable bool lost_ = false;
};

}  // namespace lumivex::qt
