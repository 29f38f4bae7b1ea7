#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "link/device_packet.h"
#include "link/send_queue.h"
#include "link/sensor_view.h"
#include "platform/event_pump.h"
#include "platform/prompter.h"
#include "platform/serial_port.h"

namespace lumivex::link {

inline constexpr std::string_view kRealTimeSpeed = "4800";
inline constexpr std::string_view kUploadSpeed = "19200";

// Commands that must wait while the port is open, so the speed never changes
// under a transfer. `portCommands`: "Set Comm Port", "Session Manager",
// "UpLoad Code to Lumivex", "Edit Sound Tables" and toolbar buttons 5, 6, 7.
// `realTimeViewing`: "View Real Time Updates" and toolbar button 11 (only
// while the port runs at upload speed).
struct Lockout {
    bool portCommands = false;
    bool realTimeViewing = false;
    bool operator==(const Lockout&) const = default;
};

// The device link: the serial port, the send queue and its timer-driven
// drain, the stop flag that ends every wait, and the sensor receiver.
//
// Everything runs on one thread. Waits let events run through the host's
// pump so the timer keeps draining; a wait that runs inside the timer's own
// tick (where the host will not deliver the timer again) drains directly.
class Link {
  public:
    Link(platform::SerialPort& port, platform::EventPump& pump, platform::Prompter& prompter);
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // ---- port settings --------------------------------------------------
    int commPortNum() const { return commPortNum_; }
    // A number outside 1..4 becomes 2.
    void setCommPortNum(int number);
    const std::string& commSpeed() const { return commSpeed_; }
    void setCommSpeed(std::string_view speed) { commSpeed_ = std::string(speed); }
    bool realTimeSpeed() const { return commSpeed_ == kRealTimeSpeed; }

    // ---- opening and closing --------------------------------------------
    // Opens with the current port number and speed unless open already. A
    // failure is shown ("ERROR!" with the system's text) and returns false;
    // with `quietRepeat` a failure already shown since the last good open is
    // not shown again (previews fail on every slider move).
    bool openCommPort(bool quietRepeat = false);
    // Shut-down: opens the closed port at real-time speed only so that
    // closeCommPort sends the device its Stop. A port that cannot be opened
    // is skipped without a word: the program is ending.
    bool openForClosingStop();
    // Sends what is queued (and Stop at real-time speed), then closes.
    void closeCommPort();
    bool isOpen() const { return port_.isOpen(); }
    Lockout lockout() const { return lockout_; }

    // ---- a port that is gone ----------------------------------------------
    // The open port failed for good (the device or its adapter went away).
    // The link found it at a tick or in a wait: it dropped the queue, closed
    // the port, gave the locked-out commands back, showed portLostMessage()
    // and called onPortLost. Until the port is opened again nothing more is
    // queued. A stall of the line is no loss: the link waits it out.
    bool portLost() const { return lost_; }
    // Names the port and the system's reason; an upload's port says the
    // upload ended.
    platform::Message portLostMessage() const;

    // ---- queueing -------------------------------------------------------
    // The staging packet senders fill before queueing it.
    DevicePacket& staging() { return staging_; }
    // Appends a copy of the staging packet (or of `packet`); waits while 100
    // packets wait and gives up (false) when the stop flag is raised or the
    // port is lost.
    bool queuePacket() { return queuePacket(staging_); }
    bool queuePacket(const DevicePacket& packet);
    const SendQueue& queue() const { return queue_; }
    const DevicePacket& lastSent() const { return sending_; }

    // ---- timer ----------------------------------------------------------
    // The link's steps of a timer tick: the tick countdown, then the drain of
    // one packet. Callers that run other tick steps first hold a TickScope
    // around all of them.
    void timerTick();
    void countdownAndDrain();
    bool inTick() const { return inTick_; }
    class TickScope {
      public:
        explicit TickScope(Link& link) : link_(link), outer_(link.inTick_) { link.inTick_ = true; }
        ~TickScope() { link_.inTick_ = outer_; }
        TickScope(const TickScope&) = delete;
        TickScope& operator=(const TickScope&) = delete;

      private:
        Link& link_;
        bool outer_;
    };
    int tickCountdown() const { return tickCountdown_; }
    int pauseCounter() const { return pause_; }

    // Waits, letting events run, until `done` holds; false when the stop flag
    // ended the wait or the port was lost meanwhile.
    bool waitUntil(const std::function<bool()>& done);
    // Sets the tick countdown and waits for it to run out.
    bool waitTicks(int ticks);
    void letEventsRun() { pump_.runPending(); }

    // ---- stop flag ------------------------------------------------------
    bool stopRequested() const { return stop_; }
    void raiseStop() { stop_ = true; }
    void clearStop() { stop_ = false; }

    // ---- transfer rate --------------------------------------------------
    // 1 = faster .. 6 = slower. The value read from the settings is kept for
    // the slider while the timer starts at 10 ms; moving the slider applies it.
    int transferRate() const { return rate_; }
    void initTransferRate(int value);
    void setTransferRate(int value);
    int timerIntervalMs() const { return intervalMs_; }

    // ---- receiving ------------------------------------------------------
    SensorView& sensorView() { return sensorView_; }
    const SensorView& sensorView() const { return sensorView_; }
    void receive(std::span<const std::uint8_t, kSensorFrameSize> chunk);
    void commEvent(platform::CommEvent kind);

    platform::SerialPort& port() { return port_; }
    platform::Prompter& prompter() { return prompter_; }
    platform::EventPump& pump() { return pump_; }

    std::function<void()> onLockoutChanged;
    std::function<void()> onIntervalChanged;
    std::function<void()> onPortLost;

  private:
    void drain();
    void setLockout(Lockout lockout);
    bool relay(const SensorFrame& frame);
    // True when the open port has just been found gone (and is now closed).
    bool checkPort();
    void losePort();

    platform::SerialPort& port_;
    platform::EventPump& pump_;
    platform::Prompter& prompter_;

    SendQueue queue_;
    DevicePacket staging_;
    DevicePacket sending_;
    DevicePacket relay_;
    int pause_ = 0;
    int tickCountdown_ = 0;
    bool stop_ = false;
    bool inTick_ = false;
    bool failureShown_ = false;
    bool lost_ = false;
    bool closing_ = false;
    std::string lostPort_;
    std::string lostReason_;

    int commPortNum_ = 2;
    std::string commSpeed_{kUploadSpeed};
    int rate_ = 1;
    int intervalMs_ = 10;
    Lockout lockout_;

    SensorParser parser_;
    SensorView sensorView_;
};

// Message box of a port event, or nothing for events that need none.
std::optional<platform::Message> commEventMessage(platform::CommEvent kind);

// The right-button jump of a small slider: x in twips along a slider `width`
// twips wide gives the value (halves to even).
int sliderJump(double xTwips, double widthTwips, int minimum, int maximum);

}  // namespace lumivex::link
