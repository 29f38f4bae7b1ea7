// The Qt serial port on Linux: ports this user may not open, and the
// system's description of a device beside its path.
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QLabel>
#include <QRadioButton>
#include <QtTest>
#include <cerrno>

#include "link/link.h"
#include "link/port_panel.h"
#include "port_panel.h"
#include "qt_serial_port.h"
#include "test_support.h"

using namespace lumivex;
using lumivex::testing::ScriptedPrompter;
using lumivex::testing::TempDir;

namespace {

constexpr const char* kAdvice = "Add your user to the 'dialout' group and log in again.";

// A pseudo-terminal: a device that opens.
struct Pty {
    int master = -1, slave = -1;
    char name[256] = {};
    Pty() { QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0); }
    ~Pty() {
        ::close(slave);
        ::close(master);
    }
};

// A device file this user may not open. Root may open anything, so there
// the port is given the system's answer for a user outside its group.
struct DeniedDevice {
    std::string path;
    explicit DeniedDevice(const TempDir& dir) : path((dir / "ttyDenied").string()) {
        lumivex::testing::writeText(path, "");
        ::chmod(path.c_str(), 0);
    }
    void applyTo(qt::QtSerialPort& port) const {
        if (::geteuid() != 0) return;  // the system refuses for real
        port.accessError = [p = path](const std::string& device) {
            return device == p ? EACCES : 0;
        };
    }
};

}  // namespace

class SerialPortAccessTest : public QObject {
    Q_OBJECT
  private slots:
    void aDeniedPortSaysHowToFixItAndThePanelMarksIt() {
        TempDir dir;
        Pty pty;
        DeniedDevice denied(dir);
        qt::PortMap map;
        map.setDevice(1, pty.name);
        map.setDescription(1, "FT232R USB UART");
        map.setDevice(2, denied.path);
        map.setDevice(3, "/nonexistent/ttyLumivex");
        qt::QtSerialPort port(map);
        denied.applyTo(port);

        QCOMPARE(port.open(2, "19200,N,8,1"), platform::OpenError::PermissionDenied);
        QCOMPARE(port.errorText(), std::string("Permission denied"));
        QVERIFY(!port.isOpen());
        // Other failures keep their kinds.
        QCOMPARE(port.open(3, "19200,N,8,1"), platform::OpenError::InvalidPort);

        testing::FakeClock clock;
        testing::FakePump pump(clock);
        ScriptedPrompter prompter;
        link::Link l(port, pump, prompter);
        pump.onTick = [&] { l.timerTick(); };
        l.setCommPortNum(2);
        QVERIFY(!l.openCommPort());
        QCOMPARE(
            prompter.last().lines,
            (std::vector<std::string>{"Permission denied", "COM2 (" + denied.path + ")", kAdvice}));

        link::PortPanel model;
        ui::PortPanel panel(l, model);
        QVERIFY(panel.open());
        QCOMPARE(panel.option(0)->text(), QString("COM1 (%1, FT232R USB UART)").arg(pty.name));
        QCOMPARE(panel.option(0)->toolTip(), QString());
        QCOMPARE(panel.option(1)->text(),
                 QString("COM2 (%1) - no permission").arg(QString::fromStdString(denied.path)));
        QCOMPARE(panel.option(1)->toolTip(), QString(kAdvice));
        QVERIFY(panel.option(1)->isEnabled());
        QVERIFY(!panel.option(2)->isEnabled());
        QVERIFY(!panel.advice()->isHidden());
        QVERIFY(panel.advice()->text().endsWith(kAdvice));

        // Once the user may open it, the mark and the advice go.
        port.accessError = [](const std::string&) { return 0; };
        ::chmod(denied.path.c_str(), 0600);
        QVERIFY(panel.open());
        QVERIFY(!panel.option(1)->text().contains("no permission"));
        QVERIFY(panel.advice()->isHidden());
    }

    // Qt reports a port locked by another program as a permission error
    // too: that is no reason to send the user to the group settings.
    void aBusyPortIsNoPermissionProblem() {
        Pty pty;
        qt::PortMap map;
        map.setDevice(1, pty.name);
        qt::QtSerialPort first(map), second(map);
        QCOMPARE(first.open(1, "19200,N,8,1"), platform::OpenError::None);
        const platform::OpenError again = second.open(1, "19200,N,8,1");
        QVERIFY(again != platform::OpenError::None);
        QVERIFY(again != platform::OpenError::PermissionDenied);
        first.close();
    }

    void theSystemsDescriptionStandsBesideTheDevice() {
        qunsetenv("LUMIVEX_COM1");
        qputenv("LUMIVEX_COM3", "/dev/ttyUSB0");
        const qt::PortMap map = qt::PortMap::fromPorts({{"/dev/ttyS0", ""},
                                                        {"/dev/ttyUSB0", "FT232R USB UART"},
                                                        {"/dev/ttyACM0", "Arduino Uno"}});
        qunsetenv("LUMIVEX_COM3");
        // USB adapters first, each with its description; a slot pointed at a
        // device by the environment gets that device's.
        QCOMPARE(map.device(1), std::string("/dev/ttyUSB0"));
        QCOMPARE(map.description(1), std::string("FT232R USB UART"));
        QCOMPARE(map.device(2), std::string("/dev/ttyACM0"));
        QCOMPARE(map.description(2), std::string("Arduino Uno"));
        QCOMPARE(map.device(3), std::string("/dev/ttyUSB0"));
        QCOMPARE(map.description(3), std::string("FT232R USB UART"));
        QCOMPARE(map.description(4), std::string());
        qt::QtSerialPort port(map);
        QCOMPARE(port.describe(1), std::string("COM1 (/dev/ttyUSB0, FT232R USB UART)"));
        QCOMPARE(port.describe(4), std::string("COM4 (/dev/ttyS3)"));
        // A device set later (a path on the command line) has no stale description.
        qt::PortMap changed = map;
        changed.setDevice(1, "/dev/pts/7");
        QCOMPARE(qt::QtSerialPort(changed).describe(1), std::string("COM1 (/dev/pts/7)"));
    }
};

QTEST_MAIN(SerialPortAccessTest)
#include "serial_port_access_test.moc"
