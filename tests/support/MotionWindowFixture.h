// Set-up of the motion and zero-point window tests: the main window started
// as the program starts it, a simulated controller reached as port 1, the
// motion modules' state as the program starts with it, and the wire bytes
// of the controller's memory and EEPROM steps (model 2).
#pragma once

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <initializer_list>
#include <utility>

#include "documents/Documents.h"
#include "editor/frmDoc.h"
#include "link/vxIO_Windows.h"
#include "mainwindow/MainWindowTools.h"
#include "motion/ServoKnob.h"
#include "motion/ZeroPoints.h"
#include "motion/frmMove32_G6.h"
#include "platform/CodeEditor.h"
#include "tests/mainwindow/SimulatedControllerFixture.h"
#include "tests/motion/MotionModules.h"
#include "tests/motion/WaitFor.h"

class MotionWindowTest : public SimulatedControllerTest {
protected:
    void SetUp() override {
        SimulatedControllerTest::SetUp();
        if (HasFatalFailure()) return;
        ResetMotionModules();
        WaitLongForAFramesRest(sim());
        // A frame that an earlier test broke off keeps the line quiet.
        ASSERT_TRUE(motion_wait::QuietLine());
    }

    void TearDown() override {
        SimulatedControllerTest::TearDown();
        ResetMotionModules();
    }

    // What the host sent since the last clear, once the simulator has
    // answered all of it.
    Bytes wire() {
        EXPECT_TRUE(sim_->waitIdle(2000));
        return sim_->received();
    }

    static platform::CodeEditor* Editor() { return modApp::DocumentEditor(modApp::ActiveDoc); }

    static void Add(Bytes& b, std::initializer_list<int> bytes) {
        for (int v : bytes) b.push_back(static_cast<uint8_t>(v));
    }
    static int Lo(int a) { return a & 0xFF; }
    static int Hi(int a) { return (a >> 8) & 0xFF; }
    // Memory write and read of model 2, and an EEPROM write.
    static void WriteMem(Bytes& b, int address, int value) { Add(b, {0xF8, Lo(address), Hi(address), value}); }
    static void ReadMem(Bytes& b, int address) { Add(b, {0xF7, Lo(address), Hi(address), 0}); }
    static void WriteEe(Bytes& b, int address, int value) {
        Add(b, {0xB4, 0x4B, Lo(address), Hi(address), value, value});
    }
    static void BlockRead(Bytes& b, int command) { Add(b, {command, 0, 0, 0, 0, 0, 0, 0, 0}); }
};

// The real-time servo window: a document to take limits from and MOVE
// lines into, and the window opened from the Controller menu.
class Move32Test : public MotionWindowTest {
protected:
    void SetUp() override {
        MotionWindowTest::SetUp();
        if (HasFatalFailure()) return;
        // Every motor in the middle of its range unless a test says otherwise.
        for (int i = 0; i < 32; ++i) sim_->setServoPosition(i, 100);
    }

    void TearDown() override {
        if (sim_) PrintTheLineOnFailure(*sim_);
        if (frmMove32_G6* w = frmMove32_G6::Loaded()) {
            w->close();
            Settle();
        }
        for (int n = 1; n <= modApp::Docs.UBound(); ++n)
            if (frmDoc* doc = modApp::Docs(n)) doc->Modified = false;
        MotionWindowTest::TearDown();
    }

    // The main window with one new document holding `text`.
    frmMain& StartWithDocument(const QString& text = QString()) {
        frmMain& w = Start();
        w.new_Click();
        if (!text.isEmpty()) Editor()->SetWholeText(text);
        return w;
    }

    // Opens the window from the Controller menu; the window, or nullptr.
    frmMove32_G6* OpenFromMenu() {
        Main().mnuMotorControl->trigger();
        return frmMove32_G6::Loaded();
    }

    // Motor i switched on in the controller's flag block (model 2).
    void SetMotorFlag(int motor) {
        const int address = ControllerSim::motorFlagBase(2) + motor / 8;
        sim_->setRam(address, static_cast<uint8_t>(sim_->ram(address) | (1u << (motor % 8))));
    }

    // Turns a knob that is on one step up with the move's motor byte echoed
    // wrong, so that the frame breaks off and the line must stay quiet.  The
    // logs are cleared first; true once the controller has answered all of it.
    bool BreakAMove(ServoKnob* knob) {
        sim_->clearLogs();
        sim_->injectFrameFault(ControllerSim::Fault::WrongEcho, 0xE6, 1);
        QTest::keyClick(knob, Qt::Key_Up);
        return sim_->waitIdle(2000);
    }

    // Lets deferred deletions and queued calls run.
    static void Settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
};

// The zero-point windows: the main window with its new document, and the
// link's error cleared.
class ZeroWindowTest : public MotionWindowTest {
protected:
    void SetUp() override {
        MotionWindowTest::SetUp();
        if (HasFatalFailure()) return;
        savedWindows_ = MainWindowTools::Windows();
        Start();
        vxIO::CommError = 0;
    }

    void TearDown() override {
        if (sim_) PrintTheLineOnFailure(*sim_);
        MainWindowTools::Windows() = savedWindows_;
        Main().Comm.setPortOpen(false);
        MotionWindowTest::TearDown();
    }

    // Opens a zero-point window (object name `form`) from its menu item and
    // reads the controller into it; the window, or nullptr (with a failure)
    // when it did not open or its Read did not finish.
    ZeroPoints::Window* OpenAndRead(QAction* menu, const char* form) {
        menu->trigger();
        auto* w = Main().findChild<ZeroPoints::Window*>(QLatin1String(form));
        if (!w) {
            ADD_FAILURE() << form << " did not open";
            return nullptr;
        }
        w->cmdRead->click();
        if (!w->ReadDone) {
            ADD_FAILURE() << form << ": Read did not finish";
            return nullptr;
        }
        EXPECT_TRUE(sim().waitIdle(2000));
        return w;
    }

    // The controller's working copy holds the zero bytes of these (servo,
    // value) pairs, and no message box came up; then the window's Close key
    // closes it.
    void ExpectZeroValuesThenClose(std::initializer_list<std::pair<int, int16_t>> values,
                                   QPointer<ZeroPoints::Window>& w) {
        for (const auto& [servo, value] : values)
            EXPECT_EQ(sim().ram(ZeroPoints::kZeroAddress + servo), ZeroPoints::ValueToByte(value)) << servo;
        EXPECT_TRUE(Boxes().Calls().empty());
        w->cmdClose->click();
        ASSERT_TRUE(motion_wait::Until([&] { return !w; }));
    }

    // The menus the motion lock disables.
    // The humanoid window's item is given back by the humanoid windows only:
    // `humanoidItem` false expects it still locked.
    bool MotionMenusEnabled(bool humanoidItem = true) {
        return Main().mnuController->menuAction()->isEnabled() && Main().mnuBuild->menuAction()->isEnabled() &&
               Main().mnuSet->menuAction()->isEnabled() && Main().mnuMotorControl->isEnabled() &&
               Main().mnuMotorControlKESTRA->isEnabled() == humanoidItem;
    }

    MainWindowTools::ToolWindows savedWindows_;
};
