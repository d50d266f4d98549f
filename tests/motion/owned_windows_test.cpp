// The motion and zero-point windows beside the editor: each is owned by the
// main window, so that a click in the editor (to place the caret for an
// insert or a capture) does not bury it behind the main window; and the
// editor's keys with such a window open: F2 compiles as it does without one,
// and each key held back for the port the window holds says why.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include "MotionWindowFixture.h"
#include "editor/DocTabStrip.h"
#include "motion/frmMove32_G6.h"
#include "motion/frmMoveKESTRA.h"
#include "motion/frmZero32.h"
#include "motion/frmZeroKESTRA.h"

namespace {

// The window system keeps a window above its owner only for these window
// types (a plain Qt::Window with a parent widget gets no owner).
bool OwnedBy(const QWidget* window, const QWidget* owner) {
    if (!window || !window->isWindow() || window->parentWidget() != owner) return false;
    switch (window->windowType()) {
        case Qt::Dialog:
        case Qt::Sheet:
        case Qt::Tool:
            break;
        default:
            return false;
    }
    const QWindow* handle = window->windowHandle();
    return handle && owner->windowHandle() && handle->transientParent() == owner->windowHandle();
}

// The visible top-level window with that object name, or nullptr.
QWidget* OpenWindow(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == name) return w;
    return nullptr;
}

}  // namespace

class OwnedWindowsTest : public ZeroWindowTest {
protected:
    void SetUp() override {
        ZeroWindowTest::SetUp();
        if (HasFatalFailure()) return;
        // The humanoid windows read the built-in robot.
        ASSERT_TRUE(QDir(Home()).mkpath(QStringLiteral("user")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUARVEL_SOURCE_DIR "/resources/user/Vortan.dat"),
                                HomeFile(QStringLiteral("user/Vortan.dat"))));
        for (int m = 0; m < 24; ++m) sim().setServoPosition(m, 100);
    }

    void TearDown() override {
        CloseMotionWindows();
        for (int n = 1; n <= modApp::Docs.UBound(); ++n)
            if (frmDoc* doc = modApp::Docs(n)) doc->Modified = false;
        ZeroWindowTest::TearDown();
    }

    static void CloseMotionWindows() {
        for (const char* name : {"frmMove32_G6", "frmMoveKESTRA", "frmZero32", "frmZeroKESTRA"}) {
            QPointer<QWidget> w = OpenWindow(QString::fromLatin1(name));
            if (!w) continue;
            w->close();
            EXPECT_TRUE(motion_wait::Until([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return !w || !w->isVisible();
            }));
        }
    }

    // A left click in the middle of the active document's text.
    void ClickInTheEditor() {
        platform::CodeEditor* rt = Editor();
        ASSERT_NE(rt, nullptr);
        QTest::mouseClick(rt->viewport(), Qt::LeftButton, Qt::NoModifier, rt->viewport()->rect().center());
        QApplication::processEvents();
    }

    // Opens a program file through the File menu as the active document.
    void OpenProgram(const QString& name, const QByteArray& text) {
        WriteAll(HomeFile(name), text);
        Dialogs().Choose(HomeFile(name));
        Main().open->trigger();
        ASSERT_NE(Editor(), nullptr);
        ASSERT_EQ(modApp::DocumentFileName(modApp::ActiveDoc), HomeFile(name));
    }

    // Presses a key with the focus on `focus`, as the keyboard does.
    static void Press(QWidget* focus, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        focus->activateWindow();
        focus->setFocus();
        QApplication::processEvents();
        QTest::keyClick(focus, key, modifiers);
        QApplication::processEvents();
    }

    QString Panel1() { return Main().Panel(1)->text(); }
};

TEST_F(OwnedWindowsTest, EachMotionWindowStaysOwnedByTheMainWindowAfterAClickInTheEditor) {
    struct Case {
        QAction* menu;
        const char* name;
        bool humanoidItemAfter;  // the 32-servo zero window's close leaves it locked
    } cases[] = {
        {Main().mnuMotorControl, "frmMove32_G6", true},
        {Main().mnuMotorControlKESTRA, "frmMoveKESTRA", true},
        {Main().mnuZero_all, "frmZero32", false},
        {Main().mnuZero, "frmZeroKESTRA", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.menu->trigger();
        EXPECT_TRUE(sim().waitIdle(2000));
        QPointer<QWidget> w = OpenWindow(QString::fromLatin1(c.name));
        ASSERT_TRUE(w);
        EXPECT_TRUE(OwnedBy(w, &Main()));

        ClickInTheEditor();
        Main().activateWindow();
        QApplication::processEvents();
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(OwnedBy(w, &Main()));
        EXPECT_FALSE(MotionMenusEnabled());

        CloseMotionWindows();
        EXPECT_TRUE(MotionMenusEnabled(c.humanoidItemAfter));
    }
    // The note window alone is shown without an owner.
    Main().mnuEdit_Note->trigger();
    QPointer<QWidget> note = OpenWindow(QStringLiteral("frmNote"));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->parentWidget(), nullptr);
    note->close();
}

TEST_F(OwnedWindowsTest, BesideAMotionWindowF2CompilesAndEachHeldBackKeySaysWhy) {
    OpenProgram(QStringLiteral("walk.bas"), "MAIN:\r\n    MOVE G6A, 100, 100, 100, 100, 100, 100\r\n    GOTO MAIN\r\n");
    const QString object = HomeFile(QStringLiteral("walk.obj"));
    ASSERT_FALSE(QFile::exists(object));

    Main().mnuMotorControl->trigger();
    QPointer<QWidget> motion = OpenWindow(QStringLiteral("frmMove32_G6"));
    ASSERT_TRUE(motion);
    ASSERT_TRUE(Main().MotionLocked());
    const QString title = motion->windowTitle();
    ASSERT_FALSE(title.isEmpty());
    EXPECT_TRUE(sim().waitIdle(2000));
    sim().clearLogs();

    // F2 in the editor compiles and writes the object file, as without the
    // window.
    ClickInTheEditor();
    Press(Editor(), Qt::Key_F2);
    EXPECT_TRUE(QFile::exists(object));
    EXPECT_TRUE(modMain::CompiledOK);
    EXPECT_FALSE(Panel1().contains(title));

    // The keys that would take the port from the window do nothing but say
    // so, in the editor and (through the disabled menus) elsewhere.
    struct Held {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool elsewhereToo;  // a menu key as well as an editor key
    } held[] = {
        {Qt::Key_F4, Qt::NoModifier, true},   {Qt::Key_D, Qt::ControlModifier, true},
        {Qt::Key_F10, Qt::NoModifier, false}, {Qt::Key_F11, Qt::NoModifier, true},
        {Qt::Key_F12, Qt::NoModifier, true},  {Qt::Key_F5, Qt::NoModifier, true},
        {Qt::Key_F6, Qt::NoModifier, true},   {Qt::Key_F9, Qt::NoModifier, true},
    };
    for (const Held& h : held) {
        std::vector<QWidget*> places{Editor()};
        if (h.elsewhereToo) places.push_back(Main().TB);
        for (QWidget* focus : places) {
            SCOPED_TRACE(QKeySequence(h.key | h.modifiers).toString().toStdString() + " on " +
                         focus->objectName().toStdString());
            Main().Panel(1)->clear();
            Press(focus, h.key, h.modifiers);
            EXPECT_TRUE(Panel1().contains(title)) << Panel1().toStdString();
            EXPECT_TRUE(frmMove32_G6::Loaded());
        }
    }
    // F2 from outside the editor is the Compile menu's key, which the lock
    // holds back: it says so too.
    Main().Panel(1)->clear();
    Press(Main().TB, Qt::Key_F2);
    EXPECT_TRUE(Panel1().contains(title)) << Panel1().toStdString();
    // Nothing went to the controller behind the window's back.
    EXPECT_TRUE(sim().waitIdle(2000));
    EXPECT_TRUE(sim().received().empty());

    // With the window gone the text goes, and the keys work again.
    CloseMotionWindows();
    EXPECT_FALSE(Main().MotionLocked());
    EXPECT_FALSE(Panel1().contains(title));
}
