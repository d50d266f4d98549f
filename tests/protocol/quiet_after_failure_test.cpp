// Every exchange that ends in failure leaves the line quiet before the next
// host byte, for the quiet time of the reply time-out setting (at least the
// floor), counted from the moment the host gave up: also when the wait that
// broke had a shorter time-out of its own (the firmware version read), when
// the byte link never saw the failure (a boot loader that answered wrong or
// not at all, a refused block of the fast download), and when a close ended
// the wait.
#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <functional>

#include "LinkFixture.h"
#include "TestFirmware.h"
#include "protocol/FirmwareUpdate.h"
#include "protocol/bootup_modMain.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// An image of `n` bytes for the fast download (index 0 is not sent).
std::vector<uint8_t> DownloadImage(int32_t n) {
    std::vector<uint8_t> image(static_cast<size_t>(n) + 1, 0);
    for (size_t i = 1; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 11 + 1);
    return image;
}

}  // namespace

// The firmware version read waits 500 ms for its answer; when none comes,
// the next byte (the download's stop) still waits the quiet time of the
// COMMtimeout setting from the give-up, not of the short wait.
TEST_F(LinkTest, AFailedFirmwareVersionReadLeavesTheQuietTimeOfTheSetting) {
    constexpr int kSettingMs = 2400;  // above the floor, far above the read's own 500 ms
    SetTimeOut(kSettingMs);
    sim().setSilent(true);
    EXPECT_FALSE(bootup_modMain::ReadFirmwareVersion());
    EXPECT_EQ(vxIO::CommError, vxIO::kErrTimeOut);
    // The host gave up no later than now.
    const Clock::time_point returned = Clock::now();
    EXPECT_EQ(main().TimeOut.interval(), kSettingMs);
    ExpectAtRest();

    sim().setSilent(false);
    vxIO::OpenComm();
    ASSERT_EQ(vxIO::CommError, 0);
    vxIO::StopProgram();
    EXPECT_EQ(vxIO::CommError, 0);
    vxIO::CloseComm();
    ASSERT_TRUE(sim().waitIdle(2000));
    const Bytes w = sim().received();
    ASSERT_EQ(w, (Bytes{qvv2::controller::LINK_IDENTIFY, qvv2::controller::LINK_STOP}));
    // The return may lag the give-up by a busy moment: a little slack.
    const double gapMs = MsBetween(returned, sim().receivedTimes()[1]);
    EXPECT_GE(gapMs, kSettingMs - 50) << "the stop followed the unanswered read after " << gapMs << " ms";
}

// A failure the byte link does not see, followed by the download (as the
// download window goes on after a failed update): the download's first byte
// waits the quiet time from the give-up.  The give-up is measured from the
// last byte the controller sent, plus what the host waited after it for
// certain.
TEST_F(LinkTest, AFailureOutsideTheByteLinkLeavesTheLineQuietForTheNextExchange) {
    constexpr int kQuietMs = 800;
    constexpr int kBootWaitMs = 300;
    SetTimeOut(kShortTimeOutMs);
    struct Case {
        const char* what;
        std::function<void(ControllerSim&)> inject;
        bool update;  // else a fast download of two blocks
        int16_t code;
        int waitedAfterLastAnswerMs;  // the host's certain wait between the controller's last byte and its give-up
    };
    using Boot = ControllerSim::BootFault;
    const Case cases[] = {
        {"wrong wake-up reply", [](ControllerSim& s) { s.injectBootFault(Boot::WrongWakeReply, 2); }, true,
         vxIO::kErrBootLoader, 0},
        // The update pauses 100 ms before it waits for the prompt.
        {"no prompt", [](ControllerSim& s) { s.injectBootFault(Boot::NoPrompt); }, true, vxIO::kErrBootLoader,
         100 + kBootWaitMs},
        {"wrong acknowledgement", [](ControllerSim& s) { s.injectBootFault(Boot::WrongAck); }, true,
         vxIO::kErrBootLoader, 0},
        {"block refused", [](ControllerSim& s) { s.injectBootFault(Boot::BlockRefused, 1); }, true,
         vxIO::kErrBootLoader, 0},
        {"no block reply", [](ControllerSim& s) { s.injectBootFault(Boot::BlockSilence, 1); }, true,
         vxIO::kErrBootLoader, kBootWaitMs},
        {"download block refused", [](ControllerSim& s) { s.injectBlockFault(ControllerSim::BlockFault::BadSum, 1); },
         false, vxIO::kErrBlockReply, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vxIO::SetLinkControls(vxIO::Link());  // no quiet time from the case before
        vxIO::SetQuietFloorMs(kQuietMs);
        startSim(2);
        sim().setBootCode(TestBootCode());
        c.inject(sim());
        if (c.update) {
            vxIO::FirmwareWaits waits;
            waits.PromptMs = kBootWaitMs;
            waits.ReplyMs = kBootWaitMs;
            waits.SettleMs = 0;
            EXPECT_FALSE(vxIO::UpdateFirmware(GeneratedFirmware(1000), TestAccessCode(), waits, {}));
        } else {
            EXPECT_FALSE(vxIO::DownloadFast(DownloadImage(300), 300, 0, "Q.BAS", {}));
        }
        EXPECT_EQ(vxIO::CommError, c.code);
        ExpectAtRest();
        ASSERT_TRUE(sim().waitIdle(2000));
        const size_t before = sim().received().size();
        const auto sentAt = sim().sentTimes();
        ASSERT_FALSE(sentAt.empty());
        const Clock::time_point gaveUpNotBefore = sentAt.back() + std::chrono::milliseconds(c.waitedAfterLastAnswerMs);

        // The download that follows: its stop is the first byte.
        (void)vxIO::DownloadFast(DownloadImage(40), 40, 0, "Q.BAS", {});
        ASSERT_TRUE(sim().waitIdle(2000));
        const Bytes w = sim().received();
        ASSERT_GT(w.size(), before);
        EXPECT_EQ(w[before], qvv2::controller::LINK_STOP);
        const double gapMs = MsBetween(gaveUpNotBefore, sim().receivedTimes()[before]);
        EXPECT_GE(gapMs, kQuietMs - 5) << "the download's first byte followed the failure after " << gapMs << " ms";
        ExpectAtRest();
    }
}

// A close asked for while a byte waits for its answer ends the wait at once;
// the controller may still answer that byte, so the quiet time runs from
// the close that gave it up, not from the byte.
TEST_F(LinkTest, AReplyWaitEndedByACloseCountsItsQuietTimeFromTheClose) {
    constexpr int kQuietMs = 1000;
    constexpr int kCloseAfterMs = 500;
    SetTimeOut(kQuietMs);
    vxIO::SetQuietFloorMs(kQuietMs);
    open();
    sim().injectFault(ControllerSim::Fault::NoReply);
    Clock::time_point closedAt{};
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        closedAt = Clock::now();
        vxIO::Abort();
    });
    closer.start(kCloseAfterMs);
    vxIO::SendByte(0xEE);
    ASSERT_EQ(vxIO::CommError, vxIO::kErrAborted);
    ASSERT_NE(closedAt, Clock::time_point{});
    vxIO::EndAbort();

    vxIO::OpenComm();
    ASSERT_EQ(vxIO::CommError, 0);
    vxIO::RunProgram();
    EXPECT_EQ(vxIO::CommError, 0);
    vxIO::CloseComm();
    ASSERT_TRUE(sim().waitIdle(2000));
    ASSERT_EQ(sim().received(), (Bytes{0xEE, qvv2::controller::LINK_RUN}));
    const double gapMs = MsBetween(closedAt, sim().receivedTimes()[1]);
    EXPECT_GE(gapMs, kQuietMs - 5) << "the next byte followed the close after " << gapMs << " ms";
}
