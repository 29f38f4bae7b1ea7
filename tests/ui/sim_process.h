#pragma once
// The simulated device for window tests: lumivex-sim on a pseudo-terminal.

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace lumivex::testing {

// One simulated device: a lumivex-sim process with its pseudo-terminal, its
// log of the frames it received and its state file.
class Sim {
  public:
    ~Sim() { stop(); }

    // Starts the simulator and reads the port it offers. False, with `problem`
    // set, when it gave none; `noPty` then tells whether the machine has no
    // pseudo-terminal to give.
    bool start(const QStringList& extra = {}) {
        if (!dir_.isValid()) {
            problem = "no temporary folder for the simulator";
            return false;
        }
        proc_.setProgram(QStringLiteral(LUMIVEX_SIM_PATH));
        proc_.setArguments(QStringList{"--log", dir_.filePath("frames.jsonl"), "--state",
                                       dir_.filePath("state.json")} +
                           extra);
        proc_.start();
        if (!proc_.waitForStarted(5000)) {
            problem = "lumivex-sim did not start: " + proc_.errorString();
            return false;
        }
        QElapsedTimer t;
        t.start();
        while (!proc_.canReadLine() && proc_.state() == QProcess::Running && t.elapsed() < 5000) {
            proc_.waitForReadyRead(100);
        }
        if (!proc_.canReadLine()) {
            proc_.waitForFinished(1000);
            const QString err = QString::fromLocal8Bit(proc_.readAllStandardError()).trimmed();
            noPty = err.contains("cannot open the line");
            problem =
                (noPty ? "no pseudo-terminal for lumivex-sim: " : "lumivex-sim gave no port: ") +
                err;
            return false;
        }
        pty = QString::fromLocal8Bit(proc_.readLine()).trimmed();
        if (!QFileInfo::exists(pty)) {
            noPty = true;
            problem = "no pseudo-terminal: the simulator's port " + pty + " does not exist";
            return false;
        }
        return true;
    }

    void stop() {
        if (proc_.state() == QProcess::NotRunning) return;
        proc_.terminate();
        if (!proc_.waitForFinished(2000)) {
            proc_.kill();
            proc_.waitForFinished(2000);
        }
    }

    // Every frame logged so far, oldest first.
    QList<QJsonObject> frames() const {
        QList<QJsonObject> out;
        QFile file(dir_.filePath("frames.jsonl"));
        if (!file.open(QIODevice::ReadOnly)) return out;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.trimmed().isEmpty()) continue;
            const QJsonDocument doc = QJsonDocument::fromJson(line);
            if (doc.isObject()) out << doc.object();
        }
        return out;
    }

    // What the device holds now.
    QJsonObject state() const {
        QFile file(dir_.filePath("state.json"));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    QString pty;
    QString problem;
    bool noPty = false;

  private:
    QTemporaryDir dir_;
    QProcess proc_;
};

}  // namespace lumivex::testing

// Starts a simulator and points the program's port 2 at it; the window must be
// made afterwards. A machine without pseudo-terminals fails here, saying so,
// rather than passing these tests unseen.
#define START_SIM(sim, ...)                               \
    do {                                                  \
        if (!(sim).start(__VA_ARGS__)) {                  \
            QFAIL(qPrintable((sim).problem));             \
        }                                                 \
        qputenv("LUMIVEX_COM2", (sim).pty.toLocal8Bit()); \
    } while (0)
