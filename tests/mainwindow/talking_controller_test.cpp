// A controller whose program transmits while it runs keeps sending bytes
// that no exchange asked for.  After a frame that broke off, those bytes
// look like late answers and keep the line from going quiet; the quiet line
// may hold a byte back only for a bounded time, so that Stop reaches the
// controller, and then Reset and a download work as usual.  While the Stop
// waits, the pointer and the status bar show that the program waits.
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

#include "SimulatedControllerFixture.h"
#include "documents/modApp.h"
#include "editor/frmDoc.h"
#include "link/frmRun.h"
#include "mainwindow/frmMain.h"
#include "platform/MsgBox.h"
#include "protocol/vxIO_Protocol.h"
#include "tests/build/DownloadWindowPresser.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The first time the simulator received `b` at or after position `from`.
bool ReceivedAt(ControllerSim& sim, uint8_t b, size_t from, Clock::time_point& at) {
    const Bytes got = sim.received();
    const auto times = sim.receivedTimes();
    for (size_t i = from; i < got.size() && i < times.size(); ++i) {
        if (got[i] != b) continue;
        at = times[i];
        return true;
    }
    return false;
}

}  // namespace

TEST_F(SimulatedControllerTest, StopReachesAControllerThatKeepsSendingAfterABrokenRead) {
    const QString program = HomeFile("talk.bas");
    WriteAll(program, "MAIN:\r\nGOTO MAIN\r\n");
    frmMain& w = Start();
    ASSERT_EQ(modMain::PortType, 1);
    // A short COMMtimeout: the floor is the quiet time.
    w.TimeOut.setInterval(kShortTimeOutMs);
    const int quietMs = std::max(kShortTimeOutMs, vxIO::QuietFloorMs());
    // The hold bound: two quiet times after the break.
    const int boundMs = 2 * quietMs;
    sim().setTalking(ControllerSim::kTalkEveryMs);
    // Should the link hold the stop back for good, the program's talk ends
    // after a long while, so that the test fails instead of hanging.
    QTimer silencer;
    silencer.setSingleShot(true);
    QObject::connect(&silencer, &QTimer::timeout, [&] { sim().setTalking(0); });

    w.mnuConRun->trigger();
    EXPECT_EQ(vxIO::CommError, 0);
    ASSERT_EQ(sim().runState(), ControllerSim::RunState::Running);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sim().talked() >= 2; }, 5000));

    // The information read breaks: its first echo comes back wrong, and the
    // error box says so.
    sim().injectFrameFault(ControllerSim::Fault::WrongEcho, qvv2::controller::LINK_IDENTIFY, 0);
    Boxes().Answer(platform::vbOK);
    w.mnuConInfo->trigger();
    ASSERT_EQ(Boxes().Calls().size(), 1u);
    EXPECT_TRUE(Boxes().Calls()[0].prompt.contains(QStringLiteral("-5")));
    EXPECT_FALSE(w.Comm.PortOpen());
    // The host gave up on the read after the wrong echo had come.
    const Bytes sentBefore = sim().sent();
    const auto sentTimes = sim().sentTimes();
    Clock::time_point brokeAt{};
    for (size_t i = 0; i < sentBefore.size() && i < sentTimes.size(); ++i)
        if (sentBefore[i] == static_cast<uint8_t>(~qvv2::controller::LINK_IDENTIFY)) brokeAt = sentTimes[i];
    ASSERT_NE(brokeAt, Clock::time_point{}) << "the wrong echo was not sent";
    const size_t readEnd = sim().received().size();

    // Stop, while the program goes on sending: the pointer and the status
    // bar show the wait.
    QLabel* status = w.Panel(1);
    ASSERT_NE(status, nullptr);
    bool sawWait = false;
    QString waitText;
    bool waitCursor = false;
    QTimer looker;
    looker.setInterval(5);
    QObject::connect(&looker, &QTimer::timeout, [&] {
        if (sawWait || !vxIO::Busy() || vxIO::BrokenFrameQuietMs() <= 0) return;
        sawWait = true;
        waitText = status->text();
        const QCursor* cursor = QApplication::overrideCursor();
        waitCursor = cursor && cursor->shape() == Qt::WaitCursor;
    });
    looker.start();
    silencer.start(20000);
    w.mnuConStop->trigger();
    looker.stop();
    silencer.stop();

    Clock::time_point stopAt{};
    ASSERT_TRUE(QTest::qWaitFor([&] { return ReceivedAt(sim(), qvv2::controller::LINK_STOP, readEnd, stopAt); }, 5000));
    EXPECT_EQ(sim().runState(), ControllerSim::RunState::Stopped);
    const double afterBreakMs = MsBetween(brokeAt, stopAt);
    // Still the quiet time after the break, but no longer than the bound
    // (with room for a busy machine), however long the controller talked.
    EXPECT_GE(afterBreakMs, quietMs - 5);
    EXPECT_LE(afterBreakMs, boundMs + 1500) << "the stop went out " << afterBreakMs << " ms after the break";
    EXPECT_TRUE(sawWait);
    EXPECT_EQ(waitText, QStringLiteral("Waiting for the controller line..."));
    EXPECT_TRUE(waitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_NE(status->text(), QStringLiteral("Waiting for the controller line..."));
    EXPECT_EQ(Boxes().Calls().size(), 1u) << "the stop shows no box";

    // The program has stopped: Reset reaches the controller.
    const int resets = sim().resetCount();
    w.mnuConReset->trigger();
    EXPECT_EQ(vxIO::CommError, 0);
    EXPECT_EQ(sim().resetCount(), resets + 1);

    // And so does a download of the program (compiled, then downloaded).
    Dialogs().Choose(program);
    w.open_Click();
    ASSERT_NE(modApp::Docs(modApp::ActiveDoc), nullptr);
    ASSERT_TRUE(RunPressingDownloadOK([&] { w.mnuAllRun->trigger(); }));
    EXPECT_TRUE(TookDownloads(sim(), 1));
    EXPECT_TRUE(modMain::Downloaded);
    EXPECT_EQ(Boxes().Calls().size(), 1u);
    EXPECT_FALSE(w.Comm.PortOpen());
}
