// What the main window keeps of the user's files: a hidden file is a file
// (Save As asks before replacing it, Open opens it), and a settings file its
// owner made read-only stays as it is without a message at any change or at
// exit.
#include <sys/stat.h>

#include "MainWindowFixture.h"
#include "documents/modIni.h"
#include "documents/modMain.h"
#include "editor/frmDoc.h"
#include "platform/CodeEditor.h"
#include "platform/MsgBox.h"

namespace {

frmDoc* ActiveDocument() { return modApp::Docs(modApp::ActiveDoc); }

mode_t ModeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

}  // namespace

TEST_F(MainWindowTest, AHiddenFileIsAskedAboutBeforeSaveAsReplacesItAndOpensByName) {
    ASSERT_TRUE(QDir(Home()).mkpath("work"));
    const QString keep = HomeFile("work/.keep.bas");
    WriteAll(keep, "' kept\r\nMAIN:\r\n");

    frmMain& w = Start();
    frmDoc* doc = ActiveDocument();
    ASSERT_NE(doc, nullptr);
    doc->rt->SetWholeText(QStringLiteral("NEW\r\n"));

    // Save As onto it: the overwrite question; No and a cancelled second
    // dialog leave the file as it was.
    Dialogs().Choose(keep).Cancel();
    Boxes().Answer(platform::vbNo);
    w.saveas_Click();
    ASSERT_EQ(Boxes().Calls().size(), 1u);
    EXPECT_EQ(Boxes().Calls()[0].prompt, keep + QStringLiteral(" is exist already.\nDo you overwrite ?"));
    EXPECT_EQ(Boxes().Calls()[0].title, QStringLiteral("Overwrite"));
    EXPECT_EQ(ReadAll(keep), QByteArray("' kept\r\nMAIN:\r\n"));
    EXPECT_FALSE(doc->HasFile);

    // Yes replaces it.
    Dialogs().Choose(keep);
    Boxes().Answer(platform::vbYes);
    w.saveas_Click();
    EXPECT_EQ(Boxes().Calls().size(), 2u);
    EXPECT_EQ(ReadAll(keep), QByteArray("NEW\r\n"));
    EXPECT_EQ(doc->FileName, keep);

    // Opening another hidden file by name opens it, without the question
    // for a missing file.
    const QString other = HomeFile("work/.other.bas");
    WriteAll(other, "' other\r\n");
    Dialogs().Choose(other);
    w.open_Click();
    EXPECT_EQ(Boxes().Calls().size(), 2u);
    frmDoc* opened = ActiveDocument();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->FileName, other);
    EXPECT_EQ(opened->rt->WholeText(), QStringLiteral("' other\r\n"));
}

TEST_F(MainWindowTest, AReadOnlySettingsFileStaysAsItIsWithoutAMessage) {
    Start();
    ASSERT_TRUE(Main().close());
    const QString ini = HomeFile("qvv2.ini");
    const QByteArray before = ReadAll(ini);
    ASSERT_FALSE(before.isEmpty());
    ASSERT_EQ(::chmod(QFile::encodeName(ini).constData(), 0444), 0);

    // Changes during the run and the exit: no box (the fixture fails a test
    // on any box it has no answer for), the file unreplaced.
    ResetState();
    frmMain& w = Start();
    w.whitespace_Click();
    w.hlline_Click();
    w.whitespace_Click();
    w.move(w.pos() + QPoint(40, 30));
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(Boxes().Calls().empty());
    EXPECT_EQ(ReadAll(ini), before);
    EXPECT_EQ(ModeOf(ini), 0444u);
    EXPECT_EQ(QDir(Home()).entryList(QDir::Files | QDir::Hidden), QStringList{"qvv2.ini"});
}

namespace {

// The stored window geometry: left, top, width, height, windowstate.
QStringList StoredWindow(const QString& ini) {
    QStringList values;
    for (const char* key : {"left", "top", "width", "height", "windowstate"})
        values << modIni::ReadIni(QStringLiteral("Window"), QString::fromLatin1(key), QStringLiteral("?"), ini);
    return values;
}

}  // namespace

TEST_F(MainWindowTest, StartAndCloseLeaveTheStoredWindowGeometryAsItWas) {
    const QString ini = HomeFile("qvv2.ini");
    for (const char* state : {" 2", " 0"}) {
        SCOPED_TRACE(state);
        ResetState();
        Start();
        ASSERT_TRUE(Main().close());
        modIni::WriteIni("Window", "left", " 1980", ini);
        modIni::WriteIni("Window", "top", " 1695", ini);
        modIni::WriteIni("Window", "width", " 10080", ini);
        modIni::WriteIni("Window", "height", " 5640", ini);
        modIni::WriteIni("Window", "windowstate", state, ini);
        const QStringList stored = StoredWindow(ini);
        for (int run = 1; run <= 3; ++run) {
            SCOPED_TRACE(run);
            ResetState();
            frmMain& w = Start();
            EXPECT_EQ(w.isMaximized(), QByteArray(state) == " 2");
            ASSERT_TRUE(w.close());
            EXPECT_EQ(StoredWindow(ini), stored);
        }
    }

    // Maximised and restored again during a run: still where it was, and
    // maximised at exit it stores the normal geometry with state 2.
    ResetState();
    frmMain& w = Start();
    const QRect normal(w.pos(), w.size());
    w.showMaximized();
    ASSERT_TRUE(w.isMaximized());
    w.showNormal();
    EXPECT_EQ(QRect(w.pos(), w.size()), normal);
    w.showMaximized();
    ASSERT_TRUE(w.close());
    EXPECT_EQ(StoredWindow(ini), QStringList({"1980", "1695", "10080", "5640", "2"}));
}

TEST_F(MainWindowTest, AProgramTheCodePageDoesNotCoverOpensCompilesItsIncludeAndSavesByteForByte) {
    // In the English window (CP1252): a comment in UTF-8 (typographic
    // quotes, a Hangul syllable), a text with bytes CP1252 leaves undefined,
    // and an include whose name grows in capitals ("ß" becomes "SS") beside
    // a file of that longer name.
    ASSERT_TRUE(QDir(Home()).mkpath("work"));
    const QString program = HomeFile("work/prog.bas");
    const QByteArray bytes = "' \xE2\x80\x9Chi\xE2\x80\x9D \xEA\xB0\x81\r\n"
                             "'$INCLUDE \"ma\xDF" "e.bas\"\r\n"
                             "B = 1\r\n"
                             "PRINT \"\x81\x9D\"\r\n"
                             "END\r\n";
    WriteAll(program, bytes);
    WriteAll(HomeFile("work/ma\u00DFe.bas"), "DIM B AS BYTE\r\n");
    WriteAll(HomeFile("work/masse.bas"), "' double s\r\nDIM B AS BYTE\r\nGOTO NOWHERE\r\n");

    frmMain& w = Start(program);  // no box (the fixture fails the test on any)
    frmDoc* doc = ActiveDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->FileName, program);

    // F2: the include named is merged, and the text's bytes are the code's.
    w.mnuMake->trigger();
    EXPECT_TRUE(Boxes().Calls().empty());
    EXPECT_TRUE(modMain::CompiledOK);
    EXPECT_EQ(w.basic.Bas_Error, 0);
    EXPECT_TRUE(ReadAll(HomeFile("work/prog.obj")).contains(QByteArray("\xE3\x18\x81\x9D\x00", 5)));

    // An edit taken back and Save: every byte as it was.
    doc->rt->ReplaceSelectedText(QStringLiteral("X"));
    doc->rt->Undo();
    w.save_Click();
    EXPECT_TRUE(Boxes().Calls().empty());
    EXPECT_EQ(ReadAll(program), bytes);
}
