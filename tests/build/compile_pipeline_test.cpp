// The compile pipeline: directives, the include merge with its line map,
// error mapping back to file and line, the size report and the snippet
// compile, on a real compiler control and real files in a temporary folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <unistd.h>

#include <memory>
#include <vector>

#include "HostileFiles.h"
#include "compiler/ControllerMap.h"
#include "compiler/QUARVELv2.h"
#include "ScriptedDialogs.h"
#include "build/CompilePipeline.h"
#include "documents/modMain.h"
#include "link/DownloadProgram.h"
#include "platform/FileNames.h"

namespace {

// Joins the fake document's lines and builds the expected box texts; the merged text, unlike
// text(), ends every line with this pair, the last one included.
const QString kCrLf = QStringLiteral("\r\n");

// A document window as the pipeline sees it: its lines, and a record of what
// the pipeline did to it and to the main window.
struct FakeDocument {
    // Lines without their line ends; text() joins them with CR LF, so the last line never ends
    // with a line break.
    QStringList lines;
    QString fileName;
    // Each line the pipeline asked to show as an error, in call order and zero-based: the error on
    // the document's fourth line is recorded as 3.
    std::vector<int> errorLines;
    // Every status text set, in order; an empty string counts too, which is how an error in an
    // included file is told from no call at all.
    std::vector<QString> status;
    std::vector<int16_t> modelSetups;  // the model of each set-up run
    // Counted separately from waitClosed, so a test can check that each shown wait window is
    // closed again, even on a failed include.
    int waitShown = 0;
    int waitClosed = 0;
    int objectFiles = 0;

    QString text() const { return lines.join(kCrLf); }

    // Each callback captures this, so the context reads and records into this object. Tests that
    // reassign doc_ keep the same address, and each merge or compile builds a fresh context.
    modMain::CompileContext context(qvv2::QUARVELv2& basic) {
        modMain::CompileContext ctx;
        ctx.basic = &basic;
        ctx.fileName = fileName;
        ctx.text = [this] { return text(); };
        ctx.lineCount = [this] { return static_cast<int>(lines.size()); };
        // A line outside the document yields an empty string instead of failing.
        ctx.lineText = [this](int i) { return i >= 0 && i < lines.size() ? lines.at(i) : QString(); };
        ctx.showErrorLine = [this](int line) { errorLines.push_back(line); };
        ctx.setStatus = [this](const QString& s) { status.push_back(s); };
        ctx.modelSetup = [this](int16_t model) { modelSetups.push_back(model); };
        ctx.showWait = [this] { ++waitShown; };
        ctx.closeWait = [this] { ++waitClosed; };
        ctx.writeObjectFile = [this] { ++objectFiles; };
        return ctx;
    }
};

// Each test runs in a fresh temporary folder set as the current folder, under the English locale,
// with a new compiler and the shared modMain flags reset. The flags and LineMap are globals, so
// without this reset one test's compile would leak into the next.
class CompilePipelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The locale picks the language of the size report and the encoding include files are read
        // in, so every test starts from English; TearDown sets it back after tests that switch to
        // Korean.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(dir_.isValid());
        // Restored in TearDown, because several tests move the current folder into temporary
        // folders that are deleted when the test ends.
        savedCwd_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir_.path()));
        basic_ = std::make_unique<qvv2::QUARVELv2>();
        basic_->cmdLang = 0;
        // Gives the compiler a fixed time, so each run sees the same clock.
        basic_->Clock = [] { return qvv2::ClockTime{2026, 12, 8, 8, 15, 30}; };
        // The compile passes this into the compiler: the success test expects Con_ID to be 2.
        modMain::ControllerID = 2;
        modMain::CompiledOK = false;
        modMain::Downloaded = false;
        // The document is placed in the temporary folder, which is where includes are looked for
        // when the current folder holds no match.
        doc_.fileName = path("main.bas");
    }

    void TearDown() override {
        QDir::setCurrent(savedCwd_);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    QString path(const QString& name) const { return dir_.filePath(name); }

    // Creates the parent folders first, so names such as "Lib/Arms.bas" work; the QFile closes
    // when it goes out of scope, before the pipeline reads the file.
    void writeFile(const QString& name, const QByteArray& content) {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // Runs the merge alone on the document's text.
    bool merge(QString& text) {
        // A true result means the merge failed. On failure the text is left as the document's
        // text, as the self-include test shows.
        modMain::CompileContext ctx = doc_.context(*basic_);
        text = doc_.text();
        return modMain::ExpandIncludes(ctx, text);
    }

    // Runs the whole pipeline; results are read from the modMain globals, the compiler's fields
    // and the fake document's records.
    void compile() {
        modMain::CompileContext ctx = doc_.context(*basic_);
        modMain::CompileDocument(ctx);
    }

    // Marks the compiler's state so a test can tell whether it compiled.
    void markCompiler() {
        // Sentinel values that only a real compile replaces, so compilerUntouched() proves the
        // pipeline returned before handing any source to the compiler.
        basic_->SourceText = u"untouched";
        basic_->TotalBytes = 1234;
    }
    bool compilerUntouched() const { return basic_->SourceText == u"untouched" && basic_->TotalBytes == 1234; }

    QTemporaryDir dir_;
    QString savedCwd_;
    std::unique_ptr<qvv2::QUARVELv2> basic_;
    FakeDocument doc_;
};

using Entry = std::tuple<int, int, QString>;

// Flattens LineMap into (index into IncludeFiles, zero-based line in that file, line text) so a
// whole map compares in one expectation.
std::vector<Entry> MapEntries() {
    std::vector<Entry> out;
    for (const auto& e : modMain::LineMap) out.emplace_back(e.FileIndex, e.Line, e.Text);
    return out;
}

// ---- Merge -------------------------------------------------------------------

TEST_F(CompilePipelineTest, DocumentWithoutDirectivesMapsEveryLineToItself) {
    doc_.lines = {"DIM A AS BYTE", "A = 1", "", "END"};
    QString text;
    EXPECT_FALSE(merge(text));
    EXPECT_FALSE(modMain::IncludeError);
    // Even without directives, the merged text ends every line with CR LF, the last one included.
    EXPECT_EQ(text, QStringLiteral("DIM A AS BYTE\r\nA = 1\r\n\r\nEND\r\n"));
    // Index 0 of IncludeFiles stands for the main document and holds an empty name.
    EXPECT_EQ(modMain::IncludeFiles, std::vector<QString>{QString()});
    EXPECT_EQ(MapEntries(), (std::vector<Entry>{{0, 0, "DIM A AS BYTE"}, {0, 1, "A = 1"}, {0, 2, ""}, {0, 3, "END"}}));
}

TEST_F(CompilePipelineTest, MergesNestedAndRepeatedIncludesWithTheirLineMap) {
    // inc1 includes inc2 in its Korean form; inc1 is included twice, the
    // second time with another letter case and the directive on the last
    // line without a line break.  Files with LF-only line ends count as
    // their lines.
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));  // files are read as CP949
    writeFile("inc1.bas", QByteArray("X1\n'$\xc6\xf7\xc7\xd4\xc6\xc4\xc0\xcf \"inc2.bas\"\nX3\n"));
    // No line break after Y2, yet Y2 is merged and followed by CR LF like any other line.
    writeFile("inc2.bas", "Y1\r\nY2");
    doc_.lines = {"M0", "  '$include \"inc1.bas\"  ", "M2", "'$INCLUDE \"INC1.BAS\""};

    QString text;
    ASSERT_FALSE(merge(text));
    // Names are stored in capitals whatever the directive wrote, and each inclusion gets a new
    // index even when it repeats a file: indices 3 and 4 are inc1 and inc2 again.
    EXPECT_EQ(modMain::IncludeFiles,
              (std::vector<QString>{"", "INC1.BAS", "INC2.BAS", "INC1.BAS", "INC2.BAS"}));
    const std::vector<Entry> expected{
        {0, 0, "M0"}, {0, 1, ""},   {1, 0, "X1"}, {1, 1, ""},   {2, 0, "Y1"}, {2, 1, "Y2"}, {1, 2, "X3"},
        {0, 2, "M2"}, {0, 3, ""},   {3, 0, "X1"}, {3, 1, ""},   {4, 0, "Y1"}, {4, 1, "Y2"}, {3, 2, "X3"}};
    EXPECT_EQ(MapEntries(), expected);
    EXPECT_EQ(text, QStringLiteral("M0\r\n\r\nX1\r\n\r\nY1\r\nY2\r\nX3\r\nM2\r\n\r\nX1\r\n\r\nY1\r\nY2\r\nX3\r\n"));
}

// Every malformed directive or missing file shows exactly one critical box, sets IncludeError,
// clears CompiledOK and Downloaded though both were set, and returns before the compiler is
// touched, while the wait window is still shown and closed once.
TEST_F(CompilePipelineTest, IncludeSyntaxAndMissingFileStopTheCompile) {
    writeFile("there.bas", "A\r\n");
    struct Case {
        QString line;
        QString message;
    } cases[] = {
        {"'$INCLUDE 'there.bas'", "Error in ('$INCLUDE) syntax"},
        {"'$INCLUDE there.bas", "Error in ('$INCLUDE) syntax"},
        {"'$INCLUDE \"the\"re.bas\"", "Error in ('$INCLUDE) syntax"},
        {"'$INCLUDE \"\"", "Error in ('$INCLUDE) syntax"},
        {"'$INCLUDE \"there.bas", "Error in ('$INCLUDE) syntax"},
        {"'$INCLUDE \"nowhere.bas\"", "Include file is not exist !"},
        {"'$INCLUDE \".\"", "Include file is not exist !"},
    };
    // doc_ is replaced each case so its counters start at zero; the file name is set again because
    // FakeDocument{} clears it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // A recorder per case, so Calls() holds only this case's boxes.
        ScriptedMsgBox boxes;
        boxes.Answer(platform::vbOK);
        doc_ = FakeDocument{};
        doc_.fileName = path("main.bas");
        doc_.lines = {"DIM A AS BYTE", c.line, "A = 1"};
        modMain::CompiledOK = true;
        modMain::Downloaded = true;
        markCompiler();
        compile();
        ASSERT_EQ(boxes.Calls().size(), 1u);
        EXPECT_EQ(boxes.Calls()[0].prompt,
                  c.message + kCrLf + QStringLiteral("사용법 : '$INCLUDE(또는 '$포함파일) \"파일명\""));
        EXPECT_EQ(boxes.Calls()[0].title, QStringLiteral("Error : "));
        // The mask keeps only the icon bits of the message box style, so the check holds whatever
        // buttons are set.
        EXPECT_EQ(boxes.Calls()[0].style & 0xF0, platform::vbCritical);
        EXPECT_TRUE(modMain::IncludeError);
        EXPECT_TRUE(compilerUntouched());
        EXPECT_FALSE(modMain::CompiledOK);
        EXPECT_FALSE(modMain::Downloaded);
        EXPECT_EQ(doc_.waitShown, 1);
        EXPECT_EQ(doc_.waitClosed, 1);
        EXPECT_EQ(doc_.objectFiles, 0);
    }
}

// The file includes itself without end; the merge stops at the line limit with one box, reports
// failure and leaves the text as the document's own.
TEST_F(CompilePipelineTest, SelfIncludeStopsAtTheLineLimit) {
    writeFile("self.bas", "A = 1\r\n'$INCLUDE \"self.bas\"\r\n");
    doc_.lines = {"'$INCLUDE \"self.bas\""};
    ScriptedMsgBox boxes;
    boxes.Answer(platform::vbOK);
    // (How long the merge takes is merge_bench's "self" program.)
    QString text;
    EXPECT_TRUE(merge(text));
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_TRUE(boxes.Calls()[0].prompt.startsWith(QStringLiteral("Program lines can not be exceeded 20,000.")));
    // The map may hold what was merged before the limit was hit, but never more than the limit.
    EXPECT_LE(modMain::LineMap.size(), static_cast<size_t>(modMain::kMaxMergedLines));
    EXPECT_EQ(text, doc_.text());
}

// Boundary: big.bas has one line fewer than the limit, and the directive line kept as an empty
// line makes exactly kMaxMergedLines entries, which is allowed; the extra "X" line makes one more,
// which fails with a box.
TEST_F(CompilePipelineTest, MergeUpToTheLimitIsAllowed) {
    QByteArray big;
    for (int i = 0; i < modMain::kMaxMergedLines - 1; ++i) big += "A = 1\r\n";
    writeFile("big.bas", big);
    doc_.lines = {"'$INCLUDE \"big.bas\""};
    QString text;
    EXPECT_FALSE(merge(text));
    EXPECT_EQ(modMain::LineMap.size(), static_cast<size_t>(modMain::kMaxMergedLines));

    doc_.lines = {"'$INCLUDE \"big.bas\"", "X"};
    ScriptedMsgBox boxes;
    boxes.Answer(platform::vbOK);
    EXPECT_TRUE(merge(text));
    EXPECT_EQ(boxes.Calls().size(), 1u);
}

// ---- Finding include files ------------------------------------------------------

TEST_F(CompilePipelineTest, IncludeNamesResolveWhateverTheirLetterCase) {
    writeFile("Lib/Arms.bas", "A\r\n");
    const QString file = QFileInfo(path("Lib/Arms.bas")).canonicalFilePath();
    auto resolved = [](const QString& name, const QString& folder = QString()) {
        return QFileInfo(modMain::ResolveIncludePath(name, folder)).canonicalFilePath();
    };
    EXPECT_EQ(resolved("Lib/Arms.bas"), file);
    EXPECT_EQ(resolved("LIB/ARMS.BAS"), file);
    EXPECT_EQ(resolved("LIB\\ARMS.BAS"), file);
    EXPECT_EQ(resolved(path("lib/arms.bas")), file);
    // A folder matching the name is not taken as the file.
    EXPECT_TRUE(modMain::ResolveIncludePath("LIB", QString()).isEmpty());  // a folder is no file
    EXPECT_TRUE(modMain::ResolveIncludePath("LIB/LEGS.BAS", QString()).isEmpty());

    // Relative to the current folder first, then to the document's folder.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    // From another current folder and with no document folder given, nothing is found.
    EXPECT_TRUE(modMain::ResolveIncludePath("LIB/ARMS.BAS", QString()).isEmpty());
    EXPECT_EQ(resolved("LIB/ARMS.BAS", dir_.path()), file);
}

// Each case gets its own folder as the current folder; a merged include starts the text with CR LF
// because the directive line stays as an empty line.
TEST_F(CompilePipelineTest, TheIncludeNamedIsMergedWhateverCapitalsDoToItsLength) {
    // "ß" upper-cases to "SS": the directive's name in capitals is longer
    // than the name as written, and names another file that is also there.
    struct Case {
        std::vector<std::pair<QString, QByteArray>> files;
        QString line;
        QString merged;  // the merged file's first line; "" for no file
    } cases[] = {
        {{{"maße.bas", "' sharp\r\n"}, {"masse.bas", "' double\r\n"}}, "'$INCLUDE \"maße.bas\"", "' sharp"},
        {{{"maße.bas", "' sharp\r\n"}, {"masse.bas", "' double\r\n"}}, "  '$include   \"maße.bas\"  ", "' sharp"},
        {{{"maße.bas", "' sharp\r\n"}, {"masse.bas", "' double\r\n"}}, "'$INCLUDE \"masse.bas\"", "' double"},
        {{{"Straße/Maße.bas", "' sharp\r\n"}}, "'$포함파일 \"straße\\maße.bas\"", "' sharp"},
        {{{"maße.bas", "' sharp\r\n"}, {"MASSE.BAS", "' capitals\r\n"}}, "'$INCLUDE \"MASSE.BAS\"", "' capitals"},
        {{{"masse.bas", "' double\r\n"}}, "'$INCLUDE \"maße.bas\"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        QTemporaryDir folder;
        ASSERT_TRUE(QDir::setCurrent(folder.path()));
        for (const auto& [name, bytes] : c.files) {
            QDir(folder.path()).mkpath(QFileInfo(name).path());
            QFile f(folder.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        doc_.fileName = folder.filePath("main.bas");
        doc_.lines = {c.line, "END"};
        ScriptedMsgBox boxes;
        // A box answer is scripted only for the case that expects a box.
        if (c.merged.isEmpty()) boxes.Answer(platform::vbOK);
        QString text;
        const bool failed = merge(text);
        if (c.merged.isEmpty()) {
            EXPECT_TRUE(failed);
            ASSERT_EQ(boxes.Calls().size(), 1u);
            EXPECT_TRUE(boxes.Calls()[0].prompt.startsWith(QStringLiteral("Include file is not exist !")));
        } else {
            EXPECT_FALSE(failed);
            EXPECT_EQ(text, QStringLiteral("\r\n") + c.merged + QStringLiteral("\r\nEND\r\n"));
        }
    }
    // Each case's folder is deleted at the end of its iteration while it is still current, so the
    // fixture's folder is made current again.
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
}

// The current folder holds nothing, so ARMS.BAS is found beside doc_.fileName in the fixture's
// folder, in another letter case than on disk.
TEST_F(CompilePipelineTest, IncludeBesideTheDocumentIsFoundFromAnotherFolder) {
    writeFile("arms.bas", "DIM B AS BYTE\r\n");
    doc_.lines = {"'$INCLUDE \"ARMS.BAS\"", "B = 2"};
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    compile();
    EXPECT_TRUE(modMain::CompiledOK);
    EXPECT_EQ(basic_->Bas_Error, 0);
}

TEST_F(CompilePipelineTest, ProgramAndIncludesInAFolderWhoseNameIsNotUtf8Compile) {
    // Both includes are named in another letter case than on disk, so the
    // folder is listed to find them.  The program is looked up beside the
    // document (the current folder elsewhere) and in the current folder
    // (a document without a folder).
    const hostile::RawNamedFolder folder(dir_.path(), "inc_\xFF");
    // The folder's name holds a byte that is never valid in UTF-8, so its path can't round-trip
    // through a QString unchanged.
    ASSERT_TRUE(folder.Ok());
    const hostile::RawNamedFile arms(folder.Path(), "arms.bas", "DIM B AS BYTE\r\n'$INCLUDE \"LEGS.BAS\"\r\n");
    const hostile::RawNamedFile legs(folder.Path(), "Legs.bas", "DIM C AS BYTE\r\n");
    ASSERT_TRUE(arms.Ok() && legs.Ok());
    QTemporaryDir elsewhere;
    const struct {
        const char* name;
        QString fileName;
        QByteArray currentFolder;
    } cases[] = {
        {"beside the document", platform::DecodeFileName(folder.Path() + "/main.bas"),
         QFile::encodeName(elsewhere.path())},
        {"in the current folder", QStringLiteral("Untitled"), folder.Path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // chdir takes the folder's raw bytes, so the name reaches the system as it is.
        ASSERT_EQ(::chdir(c.currentFolder.constData()), 0);
        ScriptedMsgBox boxes;
        boxes.Answer(platform::vbOK);
        doc_ = FakeDocument{};
        // A name without a folder leaves only the current folder to search.
        doc_.fileName = c.fileName;
        doc_.lines = {"'$INCLUDE \"ARMS.BAS\"", "B = 2", "C = 3"};
        compile();
        EXPECT_TRUE(boxes.Calls().empty());
        EXPECT_FALSE(modMain::IncludeError);
        EXPECT_TRUE(modMain::CompiledOK);
        EXPECT_EQ(basic_->Bas_Error, 0);
        // Both includes are merged in order, each directive left as an empty line; the compile
        // sees this text.
        EXPECT_EQ(basic_->SourceText, u"\r\nDIM B AS BYTE\r\n\r\nDIM C AS BYTE\r\nB = 2\r\nC = 3\r\n");
    }
}

// ---- Compile and error mapping ---------------------------------------------------

TEST_F(CompilePipelineTest, SuccessReportsTheSizeAndWritesTheObjectFile) {
    doc_.lines = {"' only a comment"};
    modMain::Downloaded = true;
    ScriptedMsgBox boxes;
    compile();
    EXPECT_TRUE(boxes.Calls().empty());
    EXPECT_TRUE(modMain::CompiledOK);
    EXPECT_FALSE(modMain::Downloaded);
    EXPECT_EQ(basic_->TotalBytes, 19);
    // The compiler gets the document's full path, while the status line shows only the file's own
    // name.
    EXPECT_EQ(basic_->Filename, path("main.bas").toStdU16String());
    EXPECT_EQ(basic_->Con_ID, 2);
    EXPECT_EQ(basic_->SourceText, u"' only a comment\r\n");
    ASSERT_EQ(doc_.status.size(), 1u);
    EXPECT_EQ(doc_.status[0], QStringLiteral("[Total 19 Bytes] is created. - main.bas"));
    EXPECT_EQ(doc_.objectFiles, 1);
    EXPECT_EQ(doc_.waitShown, 1);
    EXPECT_EQ(doc_.waitClosed, 1);
    EXPECT_EQ(modMain::LineMap.size(), 1u);
    EXPECT_EQ(modMain::IncludeFiles.size(), 1u);
}

TEST_F(CompilePipelineTest, SizeReportInKorean) {
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    doc_.lines = {"' only a comment"};
    compile();
    ASSERT_EQ(doc_.status.size(), 1u);
    // The same report under the Korean locale, with the byte count unchanged.
    EXPECT_EQ(doc_.status[0], QStringLiteral("[총 19 바이트] 코드 생성 - main.bas"));
}

// A document of only spaces returns before compiling: the flags and the compiler keep their values
// and no status is set, yet the wait window is still shown and closed once.
TEST_F(CompilePipelineTest, BlankDocumentDoesNothing) {
    doc_.lines = {"     "};
    modMain::CompiledOK = true;
    modMain::Downloaded = true;
    markCompiler();
    compile();
    EXPECT_TRUE(modMain::CompiledOK);
    EXPECT_TRUE(modMain::Downloaded);
    EXPECT_TRUE(compilerUntouched());
    EXPECT_EQ(doc_.waitShown, 1);
    EXPECT_EQ(doc_.waitClosed, 1);
    EXPECT_TRUE(doc_.status.empty());
}

TEST_F(CompilePipelineTest, ErrorInTheMainDocumentMovesTheCaretThere) {
    // The merged directive line stays as an empty line, so the main
    // document's later lines keep their numbers.
    writeFile("inc.bas", "DIM B AS BYTE\r\nB = 1\r\n");
    doc_.lines = {"DIM A AS BYTE", "'$INCLUDE \"inc.bas\"", "A = 1", "GOTO NOWHERE"};
    ScriptedMsgBox boxes;
    boxes.Answer(platform::vbOK);
    compile();
    EXPECT_FALSE(modMain::CompiledOK);
    // The error sits on the fourth main line, recorded zero-based as 3; the included file's lines
    // do not shift it.
    EXPECT_EQ(doc_.errorLines, std::vector<int>{3});
    ASSERT_EQ(doc_.status.size(), 1u);
    EXPECT_EQ(doc_.status[0], QStringLiteral("Code Error - main.bas"));
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].title, QStringLiteral("Compile Error"));
    EXPECT_EQ(boxes.Calls()[0].style, platform::vbCritical);
    // The prompt is the one-based line number followed directly by the compiler's own message,
    // which begins as the next line checks.
    EXPECT_EQ(boxes.Calls()[0].prompt, QStringLiteral("4") + QString::fromStdU16String(basic_->Bas_Error_Msg));
    EXPECT_TRUE(boxes.Calls()[0].prompt.startsWith(QStringLiteral("4 Line\r\nError 25 : ")));
    EXPECT_EQ(doc_.objectFiles, 0);
    EXPECT_EQ(modMain::LineMap.size(), 1u);
}

TEST_F(CompilePipelineTest, ErrorInAnIncludedFileNamesTheFileAndItsLine) {
    writeFile("arms.bas", "DIM B AS BYTE\r\nB = 1\r\nGOTO NOWHERE\r\n");
    writeFile("legs.bas", "' legs\r\n'$INCLUDE \"arms.bas\"\r\n");
    doc_.lines = {"DIM A AS BYTE", "'$INCLUDE \"legs.bas\"", "A = 1"};
    ScriptedMsgBox boxes;
    boxes.Answer(platform::vbOK);
    compile();
    EXPECT_FALSE(modMain::CompiledOK);
    EXPECT_TRUE(doc_.errorLines.empty());
    // No error text in the status bar, and no size report of an earlier
    // compile left standing.
    EXPECT_EQ(doc_.status, std::vector<QString>{QString()});
    ASSERT_EQ(boxes.Calls().size(), 1u);
    const QString msg = QString::fromStdU16String(basic_->Bas_Error_Msg);
    EXPECT_EQ(boxes.Calls()[0].prompt, QStringLiteral("File : ARMS.BAS\r\n3") + msg +
                                           QStringLiteral("\r\n\r\n3 : GOTO NOWHERE\r\n"));
    EXPECT_EQ(boxes.Calls()[0].title, QStringLiteral("Compile Error"));
    EXPECT_EQ(doc_.objectFiles, 0);
}

// ---- Controller directive ---------------------------------------------------------

TEST_F(CompilePipelineTest, DeviceDirectiveRunsTheModelSetUpForEachVx32Line) {
    // Three spellings of VX32 each run the set-up; "VX3" runs none and shows no box.
    doc_.lines = {"'$DEVICE VX32", "  '$device   vx32  ", QStringLiteral("'$컨트롤러 VX32"), "'$DEVICE VX3",
                  "DIM A AS BYTE"};
    ScriptedMsgBox boxes;
    compile();
    // The model the set-up runs with for VX32.
    const int16_t vx32 = qvv2::controller::kSetUpModel;
    EXPECT_EQ(doc_.modelSetups, (std::vector<int16_t>{vx32, vx32, vx32}));
    EXPECT_TRUE(boxes.Calls().empty());
    EXPECT_TRUE(modMain::CompiledOK);
}

// The directive reads the words of the model table, however short the
// shortest of them: a line one character too short to hold that word is
// skipped without a box.
TEST_F(CompilePipelineTest, DeviceDirectiveReadsEveryWordOfTheModelTable) {
    namespace map = qvv2::controller;
    std::vector<int16_t> models;
    // Every model id that has a device word is written in both directive spellings and expected
    // twice, in table order.
    for (int id = 1; id <= map::kModelCount; ++id) {
        const char* word = map::FindModel(id)->deviceWord;
        if (!word) continue;
        doc_.lines << QStringLiteral("'$DEVICE ") + QLatin1String(word)
                   << QStringLiteral("'$컨트롤러 ") + QLatin1String(word);
        models.insert(models.end(), 2, static_cast<int16_t>(id));
    }
    ASSERT_FALSE(models.empty());
    // One 'V' fewer than the shortest word in the model table.
    const QString tooShort(map::kShortestDeviceWord - 1, QLatin1Char('V'));
    doc_.lines << QStringLiteral("'$DEVICE ") + tooShort << QStringLiteral("'$컨트롤러 ") + tooShort;
    ScriptedMsgBox boxes;
    compile();
    EXPECT_EQ(doc_.modelSetups, models);
    EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(CompilePipelineTest, BadDeviceArgumentShowsItsBoxAndTheCompileGoesOn) {
    doc_.lines = {"DIM A AS BYTE", "'$DEVICE VX21", "'$DEVICE VX32"};
    ScriptedMsgBox boxes;
    boxes.Answer(platform::vbOK);
    compile();
    EXPECT_TRUE(doc_.modelSetups.empty());  // the scan stops at the error
    EXPECT_EQ(doc_.errorLines, std::vector<int>{1});
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].title, QStringLiteral("구문처리 에러"));
    EXPECT_EQ(boxes.Calls()[0].prompt,
              QStringLiteral("컨트롤러 설정 구문('$DEVICE)에 오류가 있습니다.\r\n"
                             "사용법 : '$DEVICE(또는 '$컨트롤러) 컨트롤러종류(VX11 또는 VX21)"));
    EXPECT_TRUE(modMain::CompiledOK);
    EXPECT_EQ(doc_.objectFiles, 1);
}

// ---- Snippets -------------------------------------------------------------------

TEST_F(CompilePipelineTest, SnippetCompilesUnderItsOwnNameWithoutDirectives) {
    ScriptedMsgBox boxes;
    modMain::ControllerID = 3;

    // A blank snippet returns before the compiler is touched and leaves CompiledOK as it was.
    QString blank = QStringLiteral("   ");
    modMain::CompiledOK = true;
    markCompiler();
    modMain::CompileSnippet(blank, *basic_);
    EXPECT_TRUE(compilerUntouched());
    EXPECT_TRUE(modMain::CompiledOK);

    // A snippet's image is no program: CompiledOK goes off while the result
    // tells whether the line compiled.
    QString good = QStringLiteral("'$INCLUDE \"nowhere.bas\"\r\nSERVO 1, 100");
    EXPECT_TRUE(modMain::CompileSnippet(good, *basic_));
    EXPECT_FALSE(modMain::CompiledOK);
    EXPECT_TRUE(modMain::SnippetImage);
    // The snippet compiles under its own fixed name and the current ControllerID rather than any
    // document's.
    EXPECT_EQ(basic_->Filename, u"LINE_CNT");
    EXPECT_EQ(basic_->Con_ID, 3);
    // Larger than the image of a comment-only program, so the SERVO line produced code.
    EXPECT_GT(basic_->TotalBytes, 19);

    QString bad = QStringLiteral("GOTO NOWHERE");
    // A failing snippet reports only through its result: no box is shown.
    EXPECT_FALSE(modMain::CompileSnippet(bad, *basic_));
    EXPECT_FALSE(modMain::CompiledOK);
    EXPECT_TRUE(boxes.Calls().empty());
}

// CR, LF and CR LF each end a line; a final line end adds no empty line, text of only CR LF is one
// empty line, and empty text has none.
TEST(SplitProgramLines, SplitsAsAnEditorShowsTheLines) {
    EXPECT_EQ(modMain::SplitProgramLines(""), QStringList{});
    EXPECT_EQ(modMain::SplitProgramLines("A"), QStringList{"A"});
    EXPECT_EQ(modMain::SplitProgramLines("A\r\n"), QStringList{"A"});
    EXPECT_EQ(modMain::SplitProgramLines("A\r\n\r\nB"), (QStringList{"A", "", "B"}));
    EXPECT_EQ(modMain::SplitProgramLines("A\nB\rC\r\n"), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(modMain::SplitProgramLines("\r\n"), QStringList{""});
}

}  // namespace
