// The Compile and Controller menus of the main window, end to end: a program
// with an include file is opened, compiled from the menu, downloaded through
// the download window into the simulated controller and run; include errors
// are reported at their file and line; the command-set file of the
// interface language reaches the compiler; the handlers' conditions and the
// motion lock.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include <memory>

#include "ControllerSim.h"
#include "DownloadWindowPresser.h"
#include "compiler/Text.h"
#include "build/CompilePipeline.h"
#include "documents/Documents.h"
#include "editor/frmDoc.h"
#include "link/frmRun.h"
#include "link/vxIO_Windows.h"
#include "mainwindow/MainWindowTools.h"
#include "tests/mainwindow/MainWindowFixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

QByteArray Cp949(const QString& text) {
    const std::string bytes = qvv2::ToAnsi(text.toStdU16String(), "CP949");
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

const QByteArray kWalk =
    "'$DEVICE VX32\r\n"
    "DIM A AS BYTE\r\n"
    "'$INCLUDE \"arms.bas\"\r\n"
    "MAIN:\r\n"
    "A = A + 1\r\n"
    "GOSUB ARMS\r\n"
    "GOTO MAIN\r\n";
const QByteArray kArms =
    "ARMS:\r\n"
    "MOVE G6A, 100, 90, 80, 70, 60, 50\r\n"
    "SERVO 1, 100\r\n"
    "RETURN\r\n";

class BuildMenusTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        sim_ = std::make_unique<ControllerSim>(2);
        ASSERT_TRUE(sim_->ok());
        qputenv("QVV2_COM1", QByteArray::fromStdString(sim_->slavePath()));
        ASSERT_TRUE(QDir(Home()).mkpath("robot"));
        modMain::CompiledOK = false;
        modMain::Downloaded = false;
        modMain::InfoBusy = false;
        savedWindows_ = MainWindowTools::Windows();
    }

    void TearDown() override {
        // Tests replace window slots with lambdas over their own locals: put
        // the program's own back before those locals are gone.
        MainWindowTools::Windows() = savedWindows_;
        MainWindowTest::TearDown();
        sim_.reset();
        qunsetenv("QVV2_COM1");
    }

    MainWindowTools::ToolWindows savedWindows_;

    QString Robot(const QString& name) const { return HomeFile("robot/" + name); }

    // Opens the file through the File menu's Open dialog.
    void OpenFromMenu(const QString& path) {
        Dialogs().Choose(path);
        Main().open->trigger();
        frmDoc* doc = modApp::Docs(modApp::ActiveDoc);
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(doc->FileName, path);
    }

    // Runs the download command and presses OK in the download window when
    // it comes up.  Returns whether the window was shown.
    bool DownloadFromMenu() {
        return RunPressingDownloadOK([this] { Main().mnuDown->trigger(); });
    }

    // The compiled image as the controller should hold it.
    Bytes Image() {
        const auto& code = Main().basic.ObjCode;
        return Bytes(code.begin() + 1, code.begin() + Main().basic.TotalBytes + 1);
    }

    int EnabledCommands() {
        int n = 0;
        for (int16_t c = 0; c < qvv2::QUARVELv2::kCommandCount; ++c) n += Main().basic.CommandEnabled(c) != 0;
        return n;
    }

    ControllerSim& sim() { return *sim_; }

    // Starts the program on a long program (robot/prog.bas) and compiles it
    // once on a fixed clock: the object file of a compile alone.
    QByteArray CompileALongProgramAlone();

private:
    std::unique_ptr<ControllerSim> sim_;
};

// A download window that comes up when it should not is closed at once and
// fails the test instead of blocking it.
class NoDownloadWindow {
public:
    NoDownloadWindow() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (frmRun* window = frmRun::Loaded(); window && window->isVisible()) {
                shown_ = true;
                window->cmdCancel->click();
            }
        });
        timer_.start();
    }
    ~NoDownloadWindow() { EXPECT_FALSE(shown_) << "the download window came up"; }

private:
    QTimer timer_;
    bool shown_ = false;
};

}  // namespace

TEST_F(BuildMenusTest, OpenCompileDownloadAndRunAProgramWithAnIncludeFile) {
    WriteAll(Robot("walk.bas"), kWalk);
    WriteAll(Robot("arms.bas"), kArms);
    frmMain& w = Start();
    OpenFromMenu(Robot("walk.bas"));

    w.mnuMake->trigger();
    ASSERT_EQ(w.basic.Bas_Error, 0) << qvv2::ToUtf8(w.basic.Bas_Error_Msg);
    EXPECT_TRUE(Boxes().Calls().empty());
    EXPECT_TRUE(modMain::CompiledOK);
    EXPECT_EQ(w.basic.SourceText,
              u"'$DEVICE VX32\r\nDIM A AS BYTE\r\n\r\nARMS:\r\nMOVE G6A, 100, 90, 80, 70, 60, 50\r\n"
              u"SERVO 1, 100\r\nRETURN\r\nMAIN:\r\nA = A + 1\r\nGOSUB ARMS\r\nGOTO MAIN\r\n");
    EXPECT_EQ(w.Panel(1)->text(),
              QStringLiteral("[Total %1 Bytes] is created. - walk.bas").arg(w.basic.TotalBytes));
    EXPECT_TRUE(QFileInfo(Robot("walk.obj")).isFile());
    EXPECT_EQ(Image().at(0), 'w');  // the program name in the header

    ASSERT_TRUE(DownloadFromMenu());
    EXPECT_TRUE(Boxes().Calls().empty());
    EXPECT_TRUE(modMain::Downloaded);
    EXPECT_TRUE(TookDownloads(sim(), 1));
    EXPECT_EQ(sim().downloadCount(), 1);
    EXPECT_EQ(sim().downloadedImage(), Image());

    w.mnuConRun->trigger();
    ASSERT_TRUE(sim().waitIdle(30000));
    EXPECT_EQ(sim().runCount(), 1);
    EXPECT_EQ(sim().runState(), ControllerSim::RunState::Running);
    EXPECT_FALSE(w.Comm.PortOpen());

    w.mnuConStop->trigger();
    ASSERT_TRUE(sim().waitIdle(30000));
    EXPECT_EQ(sim().runState(), ControllerSim::RunState::Stopped);
}

TEST_F(BuildMenusTest, RunAllCompilesAndDownloadsTheEditedProgram) {
    WriteAll(Robot("walk.bas"), kWalk);
    WriteAll(Robot("arms.bas"), kArms);
    frmMain& w = Start();
    OpenFromMenu(Robot("walk.bas"));
    modApp::Docs(modApp::ActiveDoc)->rt->SetWholeText(QString::fromLatin1(kWalk) + "SERVO 2, 50\r\n");

    bool shown = false;
    QTimer presser;
    presser.setInterval(5);
    QObject::connect(&presser, &QTimer::timeout, [&] {
        frmRun* window = frmRun::Loaded();
        if (shown || !window || !window->isVisible()) return;
        shown = true;
        window->cmdOK->click();
    });
    presser.start();
    w.mnuAllRun->trigger();
    presser.stop();

    EXPECT_TRUE(shown);
    EXPECT_TRUE(modMain::Downloaded);
    EXPECT_TRUE(TookDownloads(sim(), 1));
    EXPECT_EQ(sim().downloadedImage(), Image());
    EXPECT_NE(w.basic.SourceText.find(u"SERVO 2, 50"), std::u16string::npos);
}

TEST_F(BuildMenusTest, AnErrorInAnIncludeFileNamesThatFileAndLine) {
    WriteAll(Robot("walk.bas"), kWalk);
    WriteAll(Robot("arms.bas"), "ARMS:\r\nSERVO 1, 100\r\nGOTO NOWHERE\r\nRETURN\r\n");
    frmMain& w = Start();
    OpenFromMenu(Robot("walk.bas"));
    const QString before = w.Panel(1)->text();

    Boxes().Answer(platform::vbOK);
    w.mnuMake->trigger();
    ASSERT_EQ(Boxes().Calls().size(), 1u);
    const platform::MsgBoxCall& box = Boxes().Calls()[0];
    EXPECT_EQ(box.title, QStringLiteral("Compile Error"));
    EXPECT_TRUE(box.prompt.startsWith(QStringLiteral("File : ARMS.BAS\r\n3 Line\r\nError ")))
        << box.prompt.toStdString();
    EXPECT_TRUE(box.prompt.endsWith(QStringLiteral("\r\n\r\n3 : GOTO NOWHERE\r\n"))) << box.prompt.toStdString();
    EXPECT_FALSE(modMain::CompiledOK);
    EXPECT_EQ(w.Panel(1)->text(), before);
    EXPECT_FALSE(QFileInfo(Robot("walk.obj")).exists());

    // Nothing to download after a failed compile.
    NoDownloadWindow guard;
    w.mnuDown->trigger();
}

TEST_F(BuildMenusTest, AnErrorInTheDocumentMovesItsCaretAndStatus) {
    WriteAll(Robot("walk.bas"), kWalk + "GOTO NOWHERE\r\n");
    WriteAll(Robot("arms.bas"), kArms);
    frmMain& w = Start();
    OpenFromMenu(Robot("walk.bas"));

    Boxes().Answer(platform::vbOK);
    w.mnuMake->trigger();
    ASSERT_EQ(Boxes().Calls().size(), 1u);
    EXPECT_TRUE(Boxes().Calls()[0].prompt.startsWith(QStringLiteral("8 Line\r\nError ")));
    frmDoc* doc = modApp::Docs(modApp::ActiveDoc);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->rt->HighlightedLine(), 7);
    EXPECT_EQ(doc->rt->Selection(true).StartLineNo, 7);
    EXPECT_EQ(w.Panel(1)->text(), QStringLiteral("Code Error - walk.bas"));
}

TEST_F(BuildMenusTest, AMissingIncludeFileGivesItsMessage) {
    WriteAll(Robot("walk.bas"), kWalk);
    frmMain& w = Start();
    OpenFromMenu(Robot("walk.bas"));
    w.basic.TotalBytes = 0;

    Boxes().Answer(platform::vbOK);
    w.mnuMake->trigger();
    ASSERT_EQ(Boxes().Calls().size(), 1u);
    EXPECT_EQ(Boxes().Calls()[0].title, QStringLiteral("Error : "));
    EXPECT_EQ(Boxes().Calls()[0].prompt,
              QStringLiteral("Include file is not exist !\r\n사용법 : '$INCLUDE(또는 '$포함파일) \"파일명\""));
    EXPECT_FALSE(modMain::CompiledOK);
    EXPECT_EQ(w.basic.TotalBytes, 0);  // the compiler was not called
}

TEST_F(BuildMenusTest, TheCommandSetOfTheInterfaceLanguageReachesTheCompiler) {
    WriteAll(HomeFile("vx21e.cmd"), "DIM\r\nGOTO, GOSUB\r\n");
    WriteAll(HomeFile("vx21.cmd"), Cp949(QStringLiteral("선언\r\n")));
    WriteAll(Robot("walk.bas"), kWalk);
    WriteAll(Robot("arms.bas"), kArms);
    frmMain& w = Start();
    EXPECT_EQ(EnabledCommands(), 3);
    EXPECT_TRUE(w.basic.CommandEnabled(w.basic.IsCommand(u"GOSUB")));

    // The program uses commands outside the set and still compiles: every
    // compile starts with all commands enabled, and they stay so after it.
    // The program's "'$DEVICE VX32" loads the set again before that.
    OpenFromMenu(Robot("walk.bas"));
    w.mnuMake->trigger();
    EXPECT_EQ(w.basic.Bas_Error, 0);
    EXPECT_EQ(EnabledCommands(), qvv2::QUARVELv2::kCommandCount);

    // The model set-up loads the set again.
    w.mnuVX32->trigger();
    EXPECT_EQ(EnabledCommands(), 3);
}

// The editor's compile key runs while a motion window holds the lock: the
// program's "'$DEVICE VX32" sets the model up again and leaves the locked
// menu items as they are.
TEST_F(BuildMenusTest, TheDeviceDirectiveLeavesTheMotionLockAlone) {
    WriteAll(Robot("walk.bas"), kWalk);
    WriteAll(Robot("arms.bas"), kArms);
    frmMain& w = Start();
    OpenFromMenu(Robot("walk.bas"));
    w.MotionLock();
    modMain::ControllerID = 1;
    w.basic.Con_ID = 1;
    modMain::CompileActiveDocument();
    EXPECT_EQ(w.basic.Bas_Error, 0);
    EXPECT_EQ(modMain::ControllerID, 2);
    EXPECT_EQ(w.basic.Con_ID, 2);
    EXPECT_FALSE(w.mnuMotorControlKESTRA->isEnabled());
    EXPECT_FALSE(w.mnuMotorControl->isEnabled());
    w.MotionUnlock();
    EXPECT_TRUE(w.mnuMotorControlKESTRA->isEnabled());
}

TEST_F(BuildMenusTest, TheKoreanInterfaceLoadsItsOwnCommandSet) {
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    WriteAll(HomeFile("vx21e.cmd"), "DIM\r\nGOTO, GOSUB\r\n");
    WriteAll(HomeFile("vx21.cmd"), Cp949(QStringLiteral("선언\r\n서보\r\n")));
    frmMain& w = Start();
    EXPECT_EQ(EnabledCommands(), 2);
    EXPECT_TRUE(w.basic.CommandEnabled(w.basic.IsCommand(u"DIM")));
    EXPECT_TRUE(w.basic.CommandEnabled(w.basic.IsCommand(u"SERVO")));
    EXPECT_FALSE(w.basic.CommandEnabled(w.basic.IsCommand(u"GOTO")));
}

TEST_F(BuildMenusTest, HandlersTestTheirConditions) {
    WriteAll(Robot("walk.bas"), kWalk);
    WriteAll(Robot("arms.bas"), kArms);
    frmMain& w = Start();
    int debug = 0, info = 0, lineSingle = 0, group = 0, capture = 0, align = 0;
    auto& tools = MainWindowTools::Windows();
    tools.ShowDebugScreen = [&] { ++debug; };
    tools.ShowControllerInfo = [&] { ++info; };
    tools.RunCurrentLineSingle = [&] { ++lineSingle; };
    tools.RunCurrentGroup = [&] { ++group; };
    tools.CaptureToMoveLine = [&] { ++capture; };
    tools.ShowAlignProgram = [&] { ++align; };

    {
        // No compile yet: no download window.
        NoDownloadWindow guard;
        w.mnuDown->trigger();
    }
    // Compile and align need a document.
    for (int n = 1; n <= modApp::Docs.UBound(); ++n)
        if (frmDoc* doc = modApp::Docs(n)) doc->Unload();
    ASSERT_EQ(modApp::ActiveDoc, 0);
    w.mnuMake->trigger();
    w.mnuEdit_Align->trigger();
    EXPECT_EQ(align, 0);
    EXPECT_TRUE(w.basic.SourceText.empty());

    OpenFromMenu(Robot("walk.bas"));
    w.mnuEdit_Align->trigger();
    EXPECT_EQ(align, 1);
    w.mnuMake->trigger();
    ASSERT_TRUE(modMain::CompiledOK);

    // Debug needs a download too; a controller type without it warns.
    w.mnuDebug->trigger();
    EXPECT_EQ(debug, 0);
    ASSERT_TRUE(DownloadFromMenu());
    w.mnuDebug->trigger();
    EXPECT_EQ(debug, 1);
    modMain::ControllerType = 5;
    Boxes().Answer(platform::vbOK);
    w.mnuDebug->trigger();
    EXPECT_EQ(debug, 1);
    ASSERT_EQ(Boxes().Calls().size(), 1u);
    EXPECT_EQ(Boxes().Calls()[0].prompt, QStringLiteral("Debug function is supported on VX-12 or VX-22"));
    EXPECT_EQ(Boxes().Calls()[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(Boxes().Calls()[0].style, platform::vbOKOnly);
    modMain::ControllerType = 8;

    modMain::InfoBusy = true;
    w.mnuConInfo->trigger();
    EXPECT_EQ(info, 0);
    modMain::InfoBusy = false;
    w.mnuConInfo->trigger();
    EXPECT_EQ(info, 1);

    // The line control forgets the compile.
    w.mnuCurrentLineControl->trigger();
    EXPECT_FALSE(modMain::CompiledOK);
    EXPECT_EQ(lineSingle, 1);

    modMain::ControllerID = 1;
    w.mnuCurrentGroupControl->trigger();
    w.mnuCurrentCapture->trigger();
    EXPECT_EQ(group + capture, 0);
    modMain::ControllerID = 2;
    w.mnuCurrentGroupControl->trigger();
    w.mnuCurrentCapture->trigger();
    EXPECT_EQ(group, 1);
    EXPECT_EQ(capture, 1);
}

TEST_F(BuildMenusTest, MotionWindowsLockTheMenusWhileTheyAreOpen) {
    frmMain& w = Start();
    auto locked = [&] {
        return !w.mnuSet->menuAction()->isEnabled() && !w.mnuBuild->menuAction()->isEnabled() &&
               !w.mnuController->menuAction()->isEnabled() && !w.tBar3->isEnabled() &&
               !w.mnuMotorControl->isEnabled() && !w.mnuMotorControlKESTRA->isEnabled();
    };
    auto unlocked = [&] {
        return w.mnuSet->menuAction()->isEnabled() && w.mnuBuild->menuAction()->isEnabled() &&
               w.mnuController->menuAction()->isEnabled() && w.tBar3->isEnabled() &&
               w.mnuMotorControl->isEnabled() && w.mnuMotorControlKESTRA->isEnabled();
    };
    ASSERT_TRUE(unlocked());

    struct Case {
        const char* what;
        QAction* item;
        std::function<bool()> MainWindowTools::ToolWindows::*slot;
    } cases[] = {
        {"servo control", w.mnuMotorControl, &MainWindowTools::ToolWindows::ShowMove32G6},
        {"humanoid control", w.mnuMotorControlKESTRA, &MainWindowTools::ToolWindows::ShowMoveKestra},
        {"24-port zero", w.mnuZero_all, &MainWindowTools::ToolWindows::ShowZero32},
        {"humanoid zero", w.mnuZero, &MainWindowTools::ToolWindows::ShowZeroKestra},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int opened = 0;
        MainWindowTools::Windows() = {};
        // A window the program does not have yet leaves the menus usable.
        c.item->trigger();
        EXPECT_TRUE(unlocked());

        MainWindowTools::Windows().*c.slot = [&] { return ++opened, true; };
        c.item->trigger();
        EXPECT_EQ(opened, 1);
        EXPECT_TRUE(locked());
        // The window's unload.
        w.MotionUnlock();
        EXPECT_TRUE(unlocked());
    }

    // A controller type without the window: nothing opens, nothing stays locked.
    int opened = 0;
    MainWindowTools::Windows().ShowMove32G6 = [&] { return ++opened, true; };
    modMain::ControllerType = 5;
    w.mnuMotorControl->trigger();
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(w.mnuSet->menuAction()->isEnabled() && w.mnuBuild->menuAction()->isEnabled() &&
                w.mnuController->menuAction()->isEnabled() && w.tBar3->isEnabled() &&
                w.mnuMotorControl->isEnabled());

    // The humanoid window's item comes back after a lock only for the
    // controller types that have that window.
    for (int16_t type : {3, 4, 7, 8, 9}) {
        modMain::ControllerType = type;
        w.MotionLock();
        w.MotionUnlock();
        EXPECT_EQ(w.mnuMotorControlKESTRA->isEnabled(), type == 4 || type == 8 || type == 9) << type;
        EXPECT_TRUE(w.mnuMotorControl->isEnabled());
    }
}

namespace {

const QString kBusy = QStringLiteral("Compiler busy: not carried out.");
const QString kCreated = QStringLiteral(" Bytes] is created.");

qvv2::ClockTime FixedClock() { return qvv2::ClockTime{2026, 12, 8, 8, 15, 30}; }

// A program that takes the compiler long enough to hand control to the
// event queue many times.
QByteArray LongProgram() {
    QByteArray text = "DIM A AS BYTE\r\nMAIN:\r\n";
    for (int i = 0; i < 40000; ++i) text += "' a comment line that makes the compile long\r\n";
    return text + "A = A + 1\r\nGOTO MAIN\r\n";
}

int16_t Int16At(const QByteArray& b, int offset) {
    return static_cast<int16_t>(static_cast<uint8_t>(b[offset]) | (static_cast<uint8_t>(b[offset + 1]) << 8));
}

}  // namespace

QByteArray BuildMenusTest::CompileALongProgramAlone() {
    WriteAll(Robot("prog.bas"), LongProgram());
    frmMain& w = Start();
    OpenFromMenu(Robot("prog.bas"));
    w.basic.Clock = FixedClock;
    w.mnuMake->trigger();
    EXPECT_EQ(w.basic.Bas_Error, 0) << qvv2::ToUtf8(w.basic.Bas_Error_Msg);
    return ReadAll(Robot("prog.obj"));
}

// One compile at a time: the controller toolbar's Clear Memory key pressed
// while a compile runs is not carried out, and says so; the program's
// object file is exactly that of a compile alone; asked for afterwards, the
// memory clear is carried out.
TEST_F(BuildMenusTest, ClearMemoryDuringACompileIsRefusedAndTheCompileIsUntouched) {
    const QByteArray alone = CompileALongProgramAlone();
    ASSERT_FALSE(HasFailure());
    frmMain& w = Main();
    ASSERT_FALSE(alone.isEmpty());
    const QString created = w.Panel(1)->text();
    ASSERT_TRUE(created.endsWith(kCreated + " - prog.bas"));
    ASSERT_TRUE(QFile::remove(Robot("prog.obj")));

    QAction* clear = frmMain::Button(w.tBar3, QStringLiteral("memclear"));
    ASSERT_NE(clear, nullptr);
    bool pressed = false;
    QString statusAfterPress;
    QTimer presser;
    presser.setInterval(0);
    QObject::connect(&presser, &QTimer::timeout, [&] {
        if (pressed || !w.basic.Compiling()) return;
        pressed = true;
        clear->trigger();
        statusAfterPress = w.Panel(1)->text();
    });
    presser.start();
    w.mnuMake->trigger();
    presser.stop();

    ASSERT_TRUE(pressed) << "the compile handed no control to the event queue";
    EXPECT_EQ(statusAfterPress, kBusy);
    EXPECT_TRUE(Boxes().Calls().empty());  // not even the question
    EXPECT_EQ(w.basic.Bas_Error, 0);
    EXPECT_TRUE(modMain::CompiledOK);
    EXPECT_EQ(ReadAll(Robot("prog.obj")), alone);
    EXPECT_EQ(w.Panel(1)->text(), created);
    EXPECT_EQ(sim().downloadCount(), 0);

    // Now the compiler is free: the memory clear asks and is carried out.
    Boxes().Answer(platform::vbOK).Answer(platform::vbOK);
    clear->trigger();
    EXPECT_TRUE(TookDownloads(sim(), 1));
    ASSERT_EQ(Boxes().Calls().size(), 2u);
    EXPECT_EQ(Boxes().Calls()[1].prompt, QStringLiteral("Clear memory is OK !"));
    EXPECT_EQ(w.basic.SourceText, u"STARTPROGRAM:\r\nGOTO STARTPROGRAM");
    EXPECT_EQ(sim().downloadedImage(), Image());  // the loop program
}

// The commands that need the compiler, asked for while it compiles: each is
// refused with the busy text instead of running inside the compile.
TEST_F(BuildMenusTest, CommandsThatNeedTheCompilerWaitForNoCompile) {
    const QByteArray alone = CompileALongProgramAlone();
    ASSERT_FALSE(HasFailure());
    frmMain& w = Main();

    const std::vector<std::pair<const char*, QAction*>> commands = {
        {"compile", w.mnuMake},
        {"download", w.mnuDown},
        {"run all", w.mnuAllRun},
        {"line control", w.mnuCurrentLineControl},
        {"group control", w.mnuCurrentGroupControl},
        {"capture", w.mnuCurrentCapture},
        {"model", w.mnuVX32},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.first);
        QAction* action = command.second;
        ASSERT_NE(action, nullptr);
        const int16_t id = modMain::ControllerID;
        bool pressed = false;
        QString status;
        QTimer presser;
        presser.setInterval(0);
        QObject::connect(&presser, &QTimer::timeout, [&] {
            if (pressed || !w.basic.Compiling()) return;
            pressed = true;
            w.Panel(1)->clear();
            action->trigger();
            status = w.Panel(1)->text();
        });
        presser.start();
        NoDownloadWindow noWindow;
        w.mnuMake->trigger();
        presser.stop();
        ASSERT_TRUE(pressed);
        EXPECT_EQ(status, kBusy);
        EXPECT_EQ(w.basic.Bas_Error, 0);
        EXPECT_TRUE(modMain::CompiledOK);
        EXPECT_EQ(modMain::ControllerID, id);
        EXPECT_EQ(ReadAll(Robot("prog.obj")), alone);
    }
    EXPECT_TRUE(Boxes().Calls().empty());
}

// A failed compile never leaves the size report of an earlier one standing,
// in the status bar or in the download window: an error in an included file,
// and each include error.
TEST_F(BuildMenusTest, AFailedCompileLeavesNoSuccessText) {
    WriteAll(Robot("walk.bas"), kWalk);
    frmMain& w = Start();
    OpenFromMenu(Robot("walk.bas"));
    frmDoc* doc = modApp::Docs(modApp::ActiveDoc);
    ASSERT_NE(doc, nullptr);

    QByteArray tooLong;
    for (int i = 0; i <= modMain::kMaxMergedLines; ++i) tooLong += "'\r\n";
    struct Case {
        const char* name;
        QByteArray document;
        QByteArray arms;  // empty: no arms.bas
        QString title;
        QString prompt;
    };
    const std::vector<Case> cases = {
        {"error in the include file", kWalk, "ARMS:\r\nGOTO NOWHERE\r\nRETURN\r\n", "Compile Error",
         "File : ARMS.BAS\r\n2 Line\r\nError "},
        {"include file missing", kWalk, "", "Error : ", "Include file is not exist !\r\n"},
        {"include syntax", QByteArray(kWalk).replace("\"arms.bas\"", "arms.bas"), kArms, "Error : ",
         "Error in ('$INCLUDE) syntax\r\n"},
        {"too many lines", kWalk, tooLong, "Error : ", "Program lines can not be exceeded 20,000.\r\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WriteAll(Robot("arms.bas"), kArms);
        doc->rt->SetWholeText(QString::fromLatin1(kWalk));
        w.mnuMake->trigger();
        ASSERT_TRUE(modMain::CompiledOK);
        ASSERT_TRUE(w.Panel(1)->text().contains(kCreated));

        if (k.arms.isEmpty())
            ASSERT_TRUE(QFile::remove(Robot("arms.bas")));
        else
            WriteAll(Robot("arms.bas"), k.arms);
        doc->rt->SetWholeText(QString::fromLatin1(k.document));
        const size_t before = Boxes().Calls().size();
        Boxes().Answer(platform::vbOK);
        w.mnuMake->trigger();
        ASSERT_EQ(Boxes().Calls().size(), before + 1);
        EXPECT_EQ(Boxes().Calls().back().title, k.title);
        EXPECT_TRUE(Boxes().Calls().back().prompt.startsWith(k.prompt)) << Boxes().Calls().back().prompt.toStdString();
        EXPECT_FALSE(modMain::CompiledOK);
        EXPECT_FALSE(w.Panel(1)->text().contains(kCreated)) << w.Panel(1)->text().toStdString();

        // The download window, where the compiler's older result lets it
        // come up, tells of no code created.
        QString shown = QStringLiteral("<not shown>");
        QTimer closer;
        closer.setInterval(5);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (frmRun* window = frmRun::Loaded(); window && window->isVisible()) {
                shown = window->lblCompileMsg->text();
                window->cmdCancel->click();
            }
        });
        closer.start();
        w.mnuDown->trigger();
        closer.stop();
        EXPECT_FALSE(shown.contains(kCreated)) << shown.toStdString();
    }
}

// Every program the compiler accepts gets its object file, also one of more
// than 32767 bytes: its byte count does not fit the signed 16-bit field,
// which keeps its previous content, and every code byte follows the header.
TEST_F(BuildMenusTest, AProgramOfMoreThan32767BytesGetsItsObjectFile) {
    WriteAll(Robot("prog.bas"), "DIM A AS BYTE\r\n'$INCLUDE \"lib.bas\"\r\n");
    WriteAll(Robot("lib.bas"), "A = A + 1\r\n");
    frmMain& w = Start();
    OpenFromMenu(Robot("prog.bas"));
    w.mnuMake->trigger();
    ASSERT_EQ(w.basic.Bas_Error, 0);
    const int32_t small = w.basic.TotalBytes;
    ASSERT_EQ(Int16At(ReadAll(Robot("prog.obj")), 127), small);

    QByteArray lib;
    for (int i = 0; i < 4200; ++i) lib += "A = A + 1\r\n";
    WriteAll(Robot("lib.bas"), lib);
    w.mnuMake->trigger();
    ASSERT_EQ(w.basic.Bas_Error, 0) << qvv2::ToUtf8(w.basic.Bas_Error_Msg);
    ASSERT_GT(w.basic.TotalBytes, 32767);
    EXPECT_EQ(w.Panel(1)->text(), QStringLiteral("[Total %1 Bytes] is created. - prog.bas").arg(w.basic.TotalBytes));
    const QByteArray obj = ReadAll(Robot("prog.obj"));
    ASSERT_EQ(obj.size(), 129 + 35 + w.basic.TotalBytes);
    EXPECT_EQ(Int16At(obj, 125), 1);
    EXPECT_EQ(Int16At(obj, 127), small);
    EXPECT_EQ(obj.mid(129, 1), QByteArray("A"));
    const Bytes image = Image();
    EXPECT_EQ(obj.right(w.basic.TotalBytes), QByteArray(reinterpret_cast<const char*>(image.data()),
                                                        static_cast<qsizetype>(image.size())));
}

// An object file the compile cannot replace (read-only) stays as it was.
TEST_F(BuildMenusTest, AReadOnlyObjectFileIsNeitherReplacedNorDeleted) {
    WriteAll(Robot("walk.bas"), kWalk);
    WriteAll(Robot("arms.bas"), kArms);
    WriteAll(Robot("walk.obj"), "object file kept by its owner");
    ASSERT_TRUE(QFile::setPermissions(Robot("walk.obj"), QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                              QFileDevice::ReadOther));
    frmMain& w = Start();
    OpenFromMenu(Robot("walk.bas"));
    w.mnuMake->trigger();
    ASSERT_EQ(w.basic.Bas_Error, 0);
    EXPECT_TRUE(modMain::CompiledOK);
    EXPECT_TRUE(Boxes().Calls().empty());
    EXPECT_EQ(ReadAll(Robot("walk.obj")), QByteArray("object file kept by its owner"));
    EXPECT_EQ(QFileInfo(Robot("walk.obj")).permissions() & QFileDevice::WriteOwner, 0);
}

// A document closed while its compile runs, and the program closed then:
// the compile ends as a compile alone does, with the object file of the
// program, and the program closes once it has ended.
TEST_F(BuildMenusTest, ClosingDuringACompileWaitsForIt) {
    const QByteArray alone = CompileALongProgramAlone();
    ASSERT_FALSE(HasFailure());
    frmMain& w = Main();
    ASSERT_TRUE(QFile::remove(Robot("prog.obj")));

    bool closed = false;
    bool closeAccepted = true;
    bool unloadedInCompile = true;
    QPointer<frmDoc> doc = modApp::Docs(modApp::ActiveDoc);
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (closed || !w.basic.Compiling()) return;
        closed = true;
        if (doc) doc->close();
        closeAccepted = w.close();
        unloadedInCompile = w.Unloaded();
    });
    closer.start();
    w.mnuMake->trigger();
    closer.stop();

    ASSERT_TRUE(closed) << "the compile handed no control to the event queue";
    EXPECT_FALSE(closeAccepted);
    EXPECT_FALSE(unloadedInCompile);
    EXPECT_EQ(w.basic.Bas_Error, 0);
    EXPECT_EQ(ReadAll(Robot("prog.obj")), alone);
    // With the compile over, the asked-for close goes ahead by itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.Unloaded(); }, 30000));
    EXPECT_TRUE(Boxes().Calls().empty());
}
