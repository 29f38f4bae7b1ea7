#pragma once

#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

#include "link/device_link.h"
#include "qt_platform.h"
#include "qt_serial_port.h"

namespace lumivex::qt {

// A dry run's target: the bytes that would go out on the line, in a file.
struct WireFile {
    std::filesystem::path path;
};

// The device link as a program runs it: the port, the event pump and the
// clock the link's waits use, the device link itself, and the timer whose
// ticks drain the send queue. The window keeps one for as long as it runs;
// each command of the command-line tool that talks to the device makes one.
//
// On a serial port the timer ticks at the link's interval inside the Qt
// event loop, so a QCoreApplication must exist. A wire file has no line to
// pace: every pass of the pump is one tick, so a dry run takes no longer
// than its bytes need and never waits for a timer.
class LinkSession {
  public:
    // On the four serial ports of `ports`.
    LinkSession(PortMap ports, platform::Prompter& prompter, std::filesystem::path runFile);
    // Into a wire file.
    LinkSession(WireFile wire, platform::Prompter& prompter, std::filesystem::path runFile);
    ~LinkSession();
    LinkSession(const LinkSession&) = delete;
    LinkSession& operator=(const LinkSession&) = delete;

    link::DeviceLink& device() { return device_; }
    link::Link& link() { return device_.link; }
    const platform::SerialPort& serialPort() const { return *port_; }
    const platform::Clock& clock() const { return clock_; }
    // "Timer1", following the link's interval; started by start().
    QTimer& timer() { return timer_; }

    // Starts the ticks: the timer on a serial port (a wire file ticks from
    // the pump, so there is nothing to start).
    void start();
    // One tick: onTick when the host set one, else the device link's steps.
    void tick();

    // Lets events run until `done` holds; false when the stop flag or a lost
    // port ended the wait (the link has said which port and why).
    bool runUntil(const std::function<bool()>& done);

    // The host's tick: the device link's tick with the host's own steps
    // around it (the window's label flashing and views, a progress bar).
    std::function<void()> onTick;
    // Asked after every pass of the pump, inside the link's waits too: true
    // raises the link's stop flag (the command-line tool's Ctrl+C).
    std::function<bool()> stopFromOutside;

  private:
    class Pump : public platform::EventPump {
      public:
        explicit Pump(LinkSession& session) : session_(session) {}
        void runPending() override;

      private:
        LinkSession& session_;
    };

    LinkSession(std::unique_ptr<platform::SerialPort> port, bool paced,
                platform::Prompter& prompter, std::filesystem::path runFile);

    std::unique_ptr<platform::SerialPort> port_;
    const bool paced_;  // ticks come from the timer, not from the pump
    QtEventPump events_{10};
    Pump pump_{*this};
    QtClock clock_;
    link::DeviceLink device_;
    QTimer timer_;
};

}  // namespace lumivex::qt
