// Start-up of the main window: the default settings file, the first
// document (command line, recent list, new), the controller model, the help
// file, the language of the compiler.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QLabel>
#include <QMenu>
#include <QToolBar>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "MainWindowFixture.h"
#include "compiler/Text.h"
#include "documents/Files.h"
#include "editor/DocTabStrip.h"
#include "editor/MenuItems.h"
#include "editor/ToolbarKeys.h"
#include "mainwindow/frmMainServices.h"
#include "platform/FileNames.h"

namespace {

// Converts the text to bytes in the CP949 code page through qvv2::ToAnsi and copies exactly that
// many bytes into the QByteArray, so the test can write a file the way a Korean system would store
// it.
QByteArray Cp949(const QString& text) {
    const std::string bytes = qvv2::ToAnsi(text.toStdU16String(), "CP949");
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace

// With no settings file in the home folder, the start writes the defaults with CRLF line ends, and
// the status panel, the port and the reply timer take the same values.
TEST_F(MainWindowTest, FirstStartWritesTheDefaultSettingsFileByteForByte) {
    frmMain& w = Start();
    EXPECT_EQ(ReadAll(HomeFile("qvv2.ini")),
              QByteArray("[Port]\r\nCommPort = 1\r\nCOMMtimeout = 3000\r\n[Controller]\r\n"
                         "ConType = 8\r\nConID = 2\r\nInterface = 1\r\n"));
    EXPECT_EQ(w.Panel(2)->text(), "COM 1");
    EXPECT_EQ(w.Comm.CommPort(), 1);
    EXPECT_EQ(w.TimeOut.interval(), 3000);
}

// The port key is spelt COMMport here, while the default file writes CommPort, and the port is
// still read as 3; the file is left byte for byte as it was.
TEST_F(MainWindowTest, ExistingSettingsFileIsReadAndNotRewritten) {
    const QByteArray ini("[Port]\r\nCOMMport=3\r\nCOMMtimeout=1500\r\n[Controller]\r\nConType=3\r\nConID=1\r\n"
                         "Interface=0\r\n");
    WriteAll(HomeFile("qvv2.ini"), ini);
    frmMain& w = Start();
    EXPECT_EQ(ReadAll(HomeFile("qvv2.ini")), ini);
    EXPECT_EQ(w.Panel(2)->text(), "COM 3");
    EXPECT_EQ(w.TimeOut.interval(), 1500);
    // The model set-up replaces the file's controller.
    EXPECT_EQ(modMain::ControllerType, 8);
    EXPECT_EQ(modMain::ControllerID, 2);
    EXPECT_EQ(modMain::PortType, 1);
    EXPECT_EQ(w.basic.Con_Type, 8);
    EXPECT_EQ(w.basic.Con_ID, 2);
}

TEST_F(MainWindowTest, StartUpSetsTheModelMenusKeysAndPanels) {
    frmMain& w = Start();
    EXPECT_TRUE(w.mnuVX32->isChecked());
    EXPECT_TRUE(w.mnuMotorControlKESTRA->isEnabled());
    EXPECT_EQ(w.mnuMotorControlKESTRA->text(), "VT Motor Control");
    // Button finds a toolbar action by its "Key" property, not by its position on the bar.
    QAction* kestra = frmMain::Button(w.tBar3, "kestra");
    ASSERT_NE(kestra, nullptr);
    EXPECT_EQ(kestra->property("Key").toString(), "kestra");
    EXPECT_EQ(kestra->toolTip(), "VORTAN");
    EXPECT_EQ(kestra->property("Image").toInt(), 61);
    EXPECT_EQ(w.Panel(3)->text(), "VX-33 Serial");
    EXPECT_EQ(modMain::DocWindowState, 2);
    // The filter holds pairs of a description and a pattern, each part split by '|'.
    EXPECT_EQ(modAPI::DialogFilter,
              "QUARVEL Program (*.bas)|*.bas|QUARSCRIPT Program (*.qsf)|*.qsf|All Files(*.*)|*.*");
    EXPECT_FALSE(modAPI::CloseCancelled);
    // Hidden by the frame's creation and never shown again.
    EXPECT_FALSE(w.mnuAddOn->menuAction()->isVisible());
    EXPECT_FALSE(w.mnuVX21update->isVisible());
    // Localised: menus and tool tips carry texts, not numbers.
    EXPECT_EQ(w.mnuFile->title(), "&File");
    EXPECT_EQ(w.new_->text(), "New Program File");
    EXPECT_EQ(frmMain::Button(w.tBar3, "motor_off")->toolTip(), "Motor All OFF    F10");
}

// The first window lives in its own block, so the reference from the second Start names only the
// new window.
TEST_F(MainWindowTest, HelpMenuAndHelpKeyFollowTheHelpFile) {
    {
        frmMain& w = Start();
        // Without qvv2.chm in the home folder, the help menu item, the help key and the separator
        // in front of it are all hidden, while the Note key beside them stays visible.
        EXPECT_FALSE(w.genhelp->isVisible());
        ASSERT_NE(frmMain::SeparatorBefore(w.tBar, "help"), nullptr);
        EXPECT_FALSE(frmMain::SeparatorBefore(w.tBar, "help")->isVisible());
        EXPECT_FALSE(frmMain::Button(w.tBar, "help")->isVisible());
        EXPECT_TRUE(frmMain::Button(w.tBar, "Note")->isVisible());
    }
    // Any file of that name is enough; its content is never checked.
    WriteAll(HomeFile("qvv2.chm"), "help");
    frmMain& w = Start();
    EXPECT_TRUE(w.genhelp->isVisible());
    EXPECT_TRUE(frmMain::Button(w.tBar, "help")->isVisible());
}

// Each case names the locale set before start, the language number the compiler must get and,
// where the test checks it exactly, the compile message.
TEST_F(MainWindowTest, CompilerLanguageFollowsTheInterfaceLanguage) {
    struct Case {
        QLocale locale;
        int16_t cmdLang;
        const char16_t* compileMsg;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), 0, u"Compiling..."},
        {QLocale(QLocale::Korean, QLocale::SouthKorea), 1, u"컴파일 중..."},
        {QLocale(QLocale::Japanese, QLocale::Japan), 2, nullptr},
        {QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China), 3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // The default locale is set before Start because the window chooses the compiler language
        // while it starts.
        QLocale::setDefault(c.locale);
        frmMain& w = Start();
        EXPECT_EQ(w.basic.cmdLang, c.cmdLang);
        // For Japanese and Chinese only a non-empty message is required.
        if (c.compileMsg) {
            EXPECT_EQ(w.basic.CompileMsg, std::u16string(c.compileMsg));
        }
        EXPECT_FALSE(w.basic.CompileMsg.empty());
    }
}

// Only one quote is removed at each end and inner quotes stay. For example, ""/a.bas"" loses its
// outer pair and gives "/a.bas". A lone quote counts as both ends and gives an empty path, and
// spaces never split the line.
TEST_F(MainWindowTest, CommandLineQuotesAreStrippedOnePerEnd) {
    struct Case {
        const char* commandLine;
        const char* path;
    };
    const Case cases[] = {
        {"\"/home/user/my robot/walk.bas\"", "/home/user/my robot/walk.bas"},
        {"/home/user/walk.bas", "/home/user/walk.bas"},
        {"\"/home/user/walk.bas", "/home/user/walk.bas"},
        {"/home/user/walk.bas\"", "/home/user/walk.bas"},
        {"\"\"/a.bas\"\"", "\"/a.bas\""},
        {"a.bas b.bas", "a.bas b.bas"},
        {"\"", ""},
        {"\"\"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frmMain::PathFromCommandLine(QString::fromUtf8(c.commandLine)), QString::fromUtf8(c.path))
            << c.commandLine;
}

TEST_F(MainWindowTest, StartWithAFileArgumentOpensIt) {
    // The name has non-ASCII letters and a space, so it must be quoted on the command line.
    const QString path = HomeFile("걷기 동작.bas");
    WriteAll(path, Cp949(QStringLiteral("' 걷기\r\nMOVE G6A, 100, 100, 100, 100, 100, 100\r\n")));
    // With the Korean locale the CP949 bytes written above must read back as the same text.
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    frmMain& w = Start(QLatin1Char('"') + path + QLatin1Char('"'));
    ASSERT_EQ(frmMainServices::DocumentUpperBound(), 1);
    EXPECT_EQ(frmMainServices::DocumentFileName(1), path);
    EXPECT_EQ(frmMainServices::DocumentText(1), QStringLiteral("' 걷기\r\nMOVE G6A, 100, 100, 100, 100, 100, 100\r\n"));
    EXPECT_EQ(frmMainServices::ActiveDoc(), 1);
    // Its tab replaced the design-time tab.
    ASSERT_EQ(w.TB->count(), 1);
    EXPECT_EQ(w.TB->KeyAt(0), "key1");
    EXPECT_EQ(w.TB->tabText(0), "걷기 동작.bas");
}

// A relative name on the command line names a file of the folder the
// program was started in, not of the stored working folder that the settings
// make current: the file opens, and nothing is asked or written elsewhere.
// The start folder's own name is no valid UTF-8 here, so it is read by its
// bytes.
TEST_F(MainWindowTest, RelativeCommandLineNamesAreReadFromTheStartFolder) {
    // The 0xFF byte makes the folder name invalid UTF-8, so it is made with mkdir from raw bytes.
    const QByteArray startBytes = QFile::encodeName(HomeFile("start")) + "\xFF";
    ASSERT_EQ(::mkdir(startBytes.constData(), 0755), 0);
    ASSERT_EQ(::mkdir((startBytes + "/sub").constData(), 0755), 0);
    // The decoded name is used only for the absolute-path check at the end.
    const QString start = platform::DecodeFileName(startBytes);
    struct Case {
        QByteArray commandLine;  // bytes, as the shell hands them
        QByteArray file;         // the file it names in the start folder
    };
    const Case cases[] = {
        {"rel.bas", "rel.bas"},
        {"-rel.bas", "-rel.bas"},
        {"\"my rel.bas\"", "my rel.bas"},
        {"./sub/rel.bas", "sub/rel.bas"},
        {"k\xFE.bas", "k\xFE.bas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine.toStdString());
        const QByteArray path = startBytes + '/' + c.file;
        // POSIX open takes the raw bytes, so names such as k\xFE.bas are made exactly as given.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // "GOTO MAIN\r\n" is 4 + 1 + 4 + 2 = 11 bytes.
        ASSERT_EQ(::write(fd, "GOTO MAIN\r\n", 11), 11);
        ::close(fd);
        ASSERT_EQ(::chdir(startBytes.constData()), 0);

        Start(platform::DecodeFileName(c.commandLine));
        // The settings made the program folder the working folder.
        EXPECT_EQ(platform::CurrentFolder(), Home());
        const int doc = frmMainServices::ActiveDoc();
        EXPECT_EQ(platform::EncodeFileName(frmMainServices::DocumentFileName(doc)), path);
        EXPECT_EQ(frmMainServices::DocumentText(doc), "GOTO MAIN\r\n");
        // The file must open without a message box, and no file of that name may be made in the
        // home folder.
        EXPECT_TRUE(Boxes().Calls().empty());
        EXPECT_FALSE(QFileInfo::exists(HomeFile(QFile::decodeName(c.file))));
    }
    // An absolute name stays as it is.
    ASSERT_EQ(::chdir(startBytes.constData()), 0);
    // An absolute name is passed through as it stands.
    Start(start + "/rel.bas");
    EXPECT_EQ(frmMainServices::DocumentFileName(frmMainServices::ActiveDoc()), start + "/rel.bas");
}

TEST_F(MainWindowTest, StartWithoutArgumentMakesAnUntitledDocument) {
    frmMain& w = Start();
    ASSERT_EQ(frmMainServices::DocumentUpperBound(), 1);
    // With no argument and no recent option the first document is numbered 1.
    EXPECT_EQ(frmMainServices::DocumentFileName(1), "Untitled1.bas");
    EXPECT_EQ(frmMainServices::DocumentText(1), "");
    EXPECT_EQ(w.TB->count(), 1);
}

TEST_F(MainWindowTest, RecentListOptionOpensTheNewestRecentFile) {
    const QString newest = HomeFile("newest.bas");
    const QString older = HomeFile("older.bas");
    WriteAll(newest, "GOTO NEWEST\r\n");
    WriteAll(older, "GOTO OLDER\r\n");
    // The recent list starts at index 1, with 1 as the newest entry, while the menu array mnuRec
    // starts at 0.
    modApp::RecentFileList list;
    list[1] = newest;
    list[2] = older;
    // The recent file is written in CP1252.
    WriteAll(HomeFile("recent.rct"), modApp::RecentFileBytes(list, "CP1252"));
    WriteAll(HomeFile("qvv2.ini"), "[View]\r\nmnuRecent_Open=1\r\n");

    frmMain& w = Start();
    EXPECT_TRUE(w.mnuRecent_Open->isChecked());
    EXPECT_TRUE(w.mnuRec[0]->isVisible());
    EXPECT_EQ(w.mnuRec[0]->data().toString(), newest);
    EXPECT_TRUE(w.mnuRec[1]->isVisible());
    // Only two entries exist, so the third menu slot stays hidden.
    EXPECT_FALSE(w.mnuRec[2]->isVisible());
    ASSERT_EQ(frmMainServices::DocumentUpperBound(), 1);
    EXPECT_EQ(frmMainServices::DocumentFileName(1), newest);
    EXPECT_EQ(frmMainServices::DocumentText(1), "GOTO NEWEST\r\n");
}

TEST_F(MainWindowTest, RecentListWithTheOptionOffStartsUntitled) {
    modApp::RecentFileList list;
    list[1] = HomeFile("newest.bas");
    WriteAll(list[1], "END\r\n");
    WriteAll(HomeFile("recent.rct"), modApp::RecentFileBytes(list, "CP1252"));
    WriteAll(HomeFile("qvv2.ini"), "[View]\r\nmnuRecent_Open=0\r\n");
    frmMain& w = Start();
    EXPECT_FALSE(w.mnuRecent_Open->isChecked());
    // With the option off, the list still fills the menu, but no file from it is opened.
    EXPECT_TRUE(w.mnuRec[0]->isVisible());
    EXPECT_EQ(frmMainServices::DocumentFileName(1), "Untitled1.bas");
}

TEST_F(MainWindowTest, WindowSettingsAreApplied) {
    WriteAll(HomeFile("qvv2.ini"),
             "[Window]\r\nleft=300\r\ntop=450\r\nwidth=12000\r\nheight=9000\r\ntoolbar=0\r\nstatusbar=1\r\n"
             "[View]\r\nTooltip=0\r\nAllfileList=1\r\n[Options]\r\nwhitespace=1\r\nhlline=0\r\n"
             "[FrmNav]\r\nView=0\r\n");
    frmMain& w = Start();
    // Each stored value appears divided by 15: 300 gives 20, 450 gives 30, 12000 gives 800 and
    // 9000 gives 600.
    EXPECT_EQ(w.pos(), QPoint(20, 30));
    EXPECT_EQ(w.size(), QSize(800, 600));
    // toolbar=0 hides only the main bar and unchecks its menu item; the edit bar stays shown.
    EXPECT_TRUE(w.tBar->isHidden());
    EXPECT_FALSE(w.toolbar->isChecked());
    EXPECT_FALSE(w.tbar2->isHidden());
    EXPECT_FALSE(w.mnuTip->isChecked());
    EXPECT_TRUE(w.mnuAllFileList->isChecked());
    EXPECT_TRUE(w.whitespace->isChecked());
    EXPECT_FALSE(w.hlline->isChecked());
    EXPECT_FALSE(w.quicknav->isChecked());
}

// A start that ends without a document window offers none of the commands
// that act on a document, in the menus or on the toolbars; the first
// document window brings them back.
TEST_F(MainWindowTest, StartWithoutADocumentWindowOffersNoDocumentCommands) {
    struct Case {
        const char* name;
        std::function<QString()> prepare;  // makes the files; gives the command line
        int boxes;                         // message boxes the start shows, answered No or OK
    };
    // The cases are a missing file, which shows one box answered No; the recent option with no
    // list, which shows none; and a folder named moves.qsf, which cannot be read as a file and
    // shows one box.
    const Case cases[] = {
        {"missing file, not made", [this] { return HomeFile("missing.bas"); }, 1},
        {"recent option with an empty list",
         [this] {
             WriteAll(HomeFile("qvv2.ini"), "[View]\r\nmnuRecent_Open=1\r\n");
             return QString();
         },
         0},
        {"motion script that cannot be opened",
         [this] {
             QDir(Home()).mkdir("moves.qsf");
             return HomeFile("moves.qsf");
         },
         1},
    };
    // For each menu table entry marked for documents, this finds the action with that object name
    // that is not a submenu title, keeping the last match, and checks that it is enabled or
    // disabled as asked.
    const auto documentItems = [](frmMain& w, bool enabled) {
        for (const MenuItems::Item& item : MenuItems::kItems) {
            if (!item.name || !item.Has(MenuItems::kDocument)) continue;
            QAction* a = nullptr;
            for (QAction* each : w.findChildren<QAction*>(QString::fromLatin1(item.name)))
                if (!each->menu()) a = each;
            ASSERT_NE(a, nullptr) << item.name;
            EXPECT_EQ(a->isEnabled(), enabled) << item.name;
        }
    };
    // For each toolbar in the key table, this finds the bar by name, then each key of the wanted
    // use by its "Key" property, and checks that it is enabled or disabled as asked.
    const auto documentKeys = [](frmMain& w, ToolbarKeys::DocumentUse use, bool enabled) {
        for (const ToolbarKeys::Toolbar& toolbar : ToolbarKeys::kToolbars) {
            auto* bar = w.findChild<QToolBar*>(QString::fromLatin1(toolbar.name));
            ASSERT_NE(bar, nullptr);
            for (const ToolbarKeys::Key& k : toolbar) {
                if (!k.key || k.use != use) continue;
                QAction* key = nullptr;
                for (QAction* a : bar->actions())
                    if (a->property("Key").toString() == QLatin1String(k.key)) key = a;
                ASSERT_NE(key, nullptr) << k.key;
                EXPECT_EQ(key->isEnabled(), enabled) << toolbar.name << " " << k.key;
            }
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString commandLine = c.prepare();
        // Answers are queued before Start because the boxes appear while the window starts.
        for (int i = 0; i < c.boxes; ++i) Boxes().Answer(platform::vbNo);
        frmMain& w = Start(commandLine);
        // No queued answer may be left over.
        EXPECT_EQ(Boxes().Pending(), 0u);
        ASSERT_TRUE(w.mdi->subWindowList().isEmpty());
        documentItems(w, false);
        documentKeys(w, ToolbarKeys::DocumentUse::Document, false);
        documentKeys(w, ToolbarKeys::DocumentUse::Editor, false);

        // A new document: its window switches the set on again, and the
        // editing keys follow its empty editor (nothing to undo or copy).
        w.new_Click();
        ASSERT_EQ(w.mdi->subWindowList().size(), 1);
        documentItems(w, true);
        documentKeys(w, ToolbarKeys::DocumentUse::Document, true);
        // On a new, empty editor the undo, redo, cut and copy keys stay off even though the
        // document keys came back.
        for (const char* key : {"undo", "redo", "cut", "copy"}) {
            auto* bar = w.findChild<QToolBar*>(QStringLiteral("tbar2"));
            for (QAction* a : bar->actions())
                if (a->property("Key").toString() == QLatin1String(key)) {
                    EXPECT_FALSE(a->isEnabled()) << key;
                }
        }
        // The documents and the settings file are cleared so that the next case starts from
        // nothing.
        modApp::ResetDocuments();
        QFile::remove(HomeFile("qvv2.ini"));
    }
}
