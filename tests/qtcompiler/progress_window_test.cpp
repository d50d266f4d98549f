// The compiler's progress window and delay timer inside a running
// application.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "compiler/QUARVELv2.h"
#include "compiler/frmCompile.h"
#include "compiler/Text.h"

namespace {

qvv2::frmCompile* OpenProgressWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<qvv2::frmCompile*>(w)) return f;
    return nullptr;
}

TEST(ProgressWindow, ChangeValueSetsLabelAndBar) {
    qvv2::frmCompile f;
    EXPECT_EQ(f.lblpercent->text(), QStringLiteral("0%"));
    f.ChangeValue(35);
    EXPECT_EQ(f.lblpercent->text(), QStringLiteral("35%"));
    EXPECT_EQ(f.PB->value(), 35);
    f.ChangeValue(100);
    EXPECT_EQ(f.PB->value(), 100);
}

TEST(ProgressWindow, ShownWithTheCaptionWhileCompilingAndGoneAfter) {
    qvv2::QUARVELv2 c;
    c.CompileMsg = u"Übersetzen...";
    QString seenCaption;
    bool seenVisible = false;
    // The compile hands control to the event queue; look at the window then.
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (auto* f = OpenProgressWindow()) {
            seenCaption = f->windowTitle();
            seenVisible = f->isVisible();
        }
    });
    probe.start(0);
    std::u16string text;
    for (int i = 0; i < 60000; ++i) text += u"' comment line\r\n";
    c.Compile(text);
    probe.stop();
    EXPECT_EQ(c.Bas_Error, 0);
    EXPECT_EQ(OpenProgressWindow(), nullptr);
    EXPECT_TRUE(seenVisible);
    EXPECT_EQ(seenCaption, QStringLiteral("Übersetzen..."));
}

TEST(DelayTime, KeepsTheEventQueueRunning) {
    qvv2::QUARVELv2 c;
    // A timer of no interval runs on every turn of the event queue: the wait
    // turns it again and again, not once at its start or end.
    int turns = 0;
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [&] { ++turns; });
    t.start(0);
    QElapsedTimer clock;
    clock.start();
    int32_t ms = 100;
    c.DelayTime(ms);
    EXPECT_GE(clock.elapsed(), 100);
    EXPECT_GE(turns, 5);
}

// Outside 1..60000 ms nothing is waited: not one event is handled.
TEST(DelayTime, OutsideItsRangeHandsNoControlToTheEventQueue) {
    qvv2::QUARVELv2 c;
    for (int32_t ms : {0, -5, 60001, 1000000}) {
        SCOPED_TRACE(ms);
        bool handled = false;
        QTimer::singleShot(0, [&] { handled = true; });
        c.DelayTime(ms);
        EXPECT_FALSE(handled);
        // The event queue's turn, before the next value's event is posted.
        QCoreApplication::processEvents();
        EXPECT_TRUE(handled);
    }
}

// A long program: enough lines that its compile hands control to the event
// queue many times.
std::u16string LongProgram(int lines) {
    std::u16string text = u"DIM A AS BYTE\r\nMAIN:\r\n";
    for (int i = 0; i < lines; ++i) text += u"' comment line\r\n";
    return text + u"A = A + 1\r\nGOTO MAIN\r\n";
}

qvv2::ClockTime FixedClock() { return qvv2::ClockTime{2026, 12, 8, 8, 15, 30}; }

int OpenProgressWindows() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<qvv2::frmCompile*>(w)) ++n;
    return n;
}

// Each control has its own progress window: another control's compile, and
// its end, leave a running compile's window in place.
TEST(ProgressWindow, EachControlHasItsOwn) {
    qvv2::QUARVELv2 first;
    first.CompileMsg = u"first";
    bool probed = false;
    int windowsDuringOther = 0;
    int windowsAfterOther = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (probed || !first.Compiling()) return;
        probed = true;
        {
            qvv2::QUARVELv2 other;
            other.CompileMsg = u"other";
            QTimer inner;
            QObject::connect(&inner, &QTimer::timeout, [&] { windowsDuringOther = OpenProgressWindows(); });
            inner.start(0);
            std::u16string text = LongProgram(150000);
            other.Compile(text);
            EXPECT_EQ(other.Bas_Error, 0);
        }
        windowsAfterOther = OpenProgressWindows();
    });
    probe.start(0);
    std::u16string text = LongProgram(60000);
    first.Compile(text);
    probe.stop();
    ASSERT_TRUE(probed) << "the compile handed no control to the event queue";
    EXPECT_EQ(first.Bas_Error, 0);
    EXPECT_EQ(windowsDuringOther, 2) << "two compiles, two windows";
    EXPECT_EQ(windowsAfterOther, 1);  // the first control's, still there
    EXPECT_EQ(OpenProgressWindows(), 0);
}

// A compile asked for on the same control while it compiles (from an event
// that the compile handles) does nothing: the running compile's result is
// that of a compile alone.
TEST(Compile, ASecondCompileInsideARunningOneChangesNothing) {
    std::u16string program = LongProgram(60000);
    qvv2::QUARVELv2 alone;
    alone.Clock = FixedClock;
    alone.Filename = u"prog.bas";
    std::u16string copy = program;
    alone.Compile(copy);
    ASSERT_EQ(alone.Bas_Error, 0);

    qvv2::QUARVELv2 c;
    c.Clock = FixedClock;
    c.Filename = u"prog.bas";
    int tries = 0;
    QTimer inner;
    QObject::connect(&inner, &QTimer::timeout, [&] {
        if (!c.Compiling()) return;
        ++tries;
        const std::u16string name = c.Filename;
        c.Filename = u"Untitled";
        std::u16string loop = u"STARTPROGRAM:\r\nGOTO STARTPROGRAM";
        c.Compile(loop);
        EXPECT_EQ(loop, u"STARTPROGRAM:\r\nGOTO STARTPROGRAM");
        c.Filename = name;
    });
    inner.start(0);
    std::u16string text = program;
    c.Compile(text);
    inner.stop();
    ASSERT_GT(tries, 0) << "the compile handed no control to the event queue";
    EXPECT_EQ(c.Bas_Error, 0);
    EXPECT_EQ(c.TotalBytes, alone.TotalBytes);
    EXPECT_EQ(c.ObjCode, alone.ObjCode);
    EXPECT_EQ(c.TotalLines, alone.TotalLines);
    EXPECT_EQ(c.LineObjPos, alone.LineObjPos);
    EXPECT_EQ(c.SourceText, program);
    EXPECT_FALSE(c.Compiling());
}

// A failure of the run-time inside a compile (no memory for a huge program,
// here raised where the header takes the time) is a failed compile with a
// message: nothing escapes to the host, no image is published, the progress
// window is gone and the next compile works.
TEST(Compile, RunTimeFailuresEndAsAFailedCompile) {
    struct Case {
        const char* name;
        std::function<qvv2::ClockTime()> clock;
        int16_t error;
        std::string english;
        std::string korean;
    };
    const std::vector<Case> cases = {
        {"no memory", [] () -> qvv2::ClockTime { throw std::bad_alloc(); }, 1000,
         " Line\r\nError 1000 : [Memory Error] Too big program size.",
         "번째 줄에서\r\n에러 1000 : [메모리 에러] 프로그램 크기가 너무 큽니다."},
        {"length", [] () -> qvv2::ClockTime { throw std::length_error("vector"); }, 1000,
         " Line\r\nError 1000 : [Memory Error] Too big program size.",
         "번째 줄에서\r\n에러 1000 : [메모리 에러] 프로그램 크기가 너무 큽니다."},
        {"other", [] () -> qvv2::ClockTime { throw std::runtime_error("broken"); }, 1001,
         " Line\r\nError 1001 : [] Occur error.", "번째 줄에서\r\n에러 1001 : [] 에러가 발생했습니다."},
    };
    for (const Case& k : cases) {
        for (const int16_t lang : {0, 1}) {
            SCOPED_TRACE(std::string(k.name) + " lang " + std::to_string(lang));
            qvv2::QUARVELv2 c;
            c.cmdLang = lang;
            c.Clock = FixedClock;
            std::u16string good = u"A = 1\r\n";
            c.Compile(good);
            ASSERT_EQ(c.Bas_Error, 17);  // a result of its own before
            std::u16string ok = u"MAIN:\r\nGOTO MAIN\r\n";
            c.Compile(ok);
            ASSERT_EQ(c.Bas_Error, 0);
            ASSERT_GT(c.TotalBytes, 19);

            c.Clock = k.clock;
            std::u16string text = LongProgram(100);
            EXPECT_NO_THROW(c.Compile(text));
            EXPECT_EQ(c.Bas_Error, k.error);
            EXPECT_EQ(qvv2::ToUtf8(c.Bas_Error_Msg), lang == 1 ? k.korean : k.english);
            EXPECT_EQ(c.TotalBytes, 0);
            EXPECT_EQ(c.ObjCode.size(), 1u);
            EXPECT_FALSE(c.Compiling());
            EXPECT_EQ(OpenProgressWindows(), 0);

            c.Clock = FixedClock;
            std::u16string again = u"MAIN:\r\nGOTO MAIN\r\n";
            c.Compile(again);
            EXPECT_EQ(c.Bas_Error, 0);
            EXPECT_GT(c.TotalBytes, 19);
        }
    }
}

}  // namespace
