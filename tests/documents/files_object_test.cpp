// The object file written after a compile: its exact layout for a compiled
// Korean program, its name beside the source, and the cases where nothing or
// no stale file may be left.
#include <gtest/gtest.h>

#include "compiler/QUARVELv2.h"
#include "QtPrinters.h"
#include "documents/Files.h"
#include "documents/ObjectFile.h"
#include "documents/modMain.h"
#include "files_helpers.h"

using namespace files_test;

namespace {

qvv2::ClockTime FixedClock() { return qvv2::ClockTime{2024, 3, 5, 14, 7, 9}; }

// Reads a little-endian signed 16-bit value, low byte first, so the bytes 0x34, 0x12 give 0x1234
// and 0xFF, 0xFF give -1. Each byte is cast to uint8_t before the shift so that a negative char
// cannot sign-extend into the OR.
int16_t Int16At(const QByteArray& b, int offset) {
    return static_cast<int16_t>(static_cast<uint8_t>(b[offset]) | (static_cast<uint8_t>(b[offset + 1]) << 8));
}

class FilesObject : public ::testing::Test {
protected:
    // WriteObjectFile returns false while CompiledOK is false, so each test starts and ends with
    // the flag cleared and cannot inherit success from another test.
    void SetUp() override { modMain::CompiledOK = false; }
    void TearDown() override { modMain::CompiledOK = false; }

    // Compiles `text` as the file `source` with the fixed clock.
    void Compile(qvv2::QUARVELv2& c, const QString& source, const QString& text) {
        // With a constant clock, the compiled result does not change with the time of the run, so
        // it can be compared byte for byte with a stored fixture.
        c.Clock = FixedClock;
        c.CodePage = modApp::FileCodePage();
        // The object file is named from this path, and the code begins with this file name, as the
        // checks on "walk.bas" show.
        c.Filename = source.toStdU16String();
        std::u16string t = text.toStdU16String();
        c.Compile(t);
        ASSERT_EQ(c.Bas_Error, 0) << QString::fromStdU16String(c.Bas_Error_Msg).toStdString();
        // The flag is set only after the error check passes, so a failed compile leaves it false.
        modMain::CompiledOK = true;
    }

    // The locale is declared before the folder, so it is set first and restored last.
    LocaleScope korean_{Korean()};
    ProgramFolder folder_;
};

TEST_F(FilesObject, CompiledKoreanProgramGivesTheExactFile) {
    QString text;
    ASSERT_TRUE(modApp::ReadProgramFile(FixturePath("files_korean.bas"), text).ok());
    qvv2::QUARVELv2 c;
    Compile(c, folder_.file(QStringLiteral("walk.bas")), text);
    ASSERT_TRUE(modApp::WriteObjectFile(c));

    const QByteArray obj = ReadAll(folder_.file(QStringLiteral("walk.obj")));
    EXPECT_EQ(obj, Fixture("files_korean.obj"));

    // The layout, field by field, against the compiler's own result.
    ASSERT_EQ(obj.size(), 129 + 35 * c.TotalVars + c.TotalBytes);
    EXPECT_EQ(obj.left(25), QByteArray(25, '\0'));
    const QByteArray remark = QByteArray("\xb0\xc8\xb1\xe2 \xb7\xce\xba\xbf - \xb5\xce \xb9\xdf \xba\xb8\xc7\xe0");  // 걷기 로봇 - 두 발 보행
    // A remark shorter than 100 bytes is padded with blanks.
    EXPECT_EQ(obj.mid(25, 100), remark + QByteArray(100 - remark.size(), ' '));
    EXPECT_EQ(Int16At(obj, 125), c.TotalVars);
    EXPECT_EQ(Int16At(obj, 127), c.TotalBytes);
    bool sawKoreanName = false;
    // The variable tables are indexed from 1 and entry 0 is unused, so variable i starts at 129 +
    // 35 * (i - 1).
    for (int i = 1; i <= c.TotalVars; ++i) {
        const int at = 129 + 35 * (i - 1);
        const QByteArray name = QByteArray::fromStdString(qvv2::ToAnsi(c.VarNAME[i], "CP949"));
        EXPECT_EQ(obj.mid(at, 32), name + QByteArray(32 - name.size(), ' '));
        EXPECT_EQ(Int16At(obj, at + 32), c.VarPOS[i]);
        EXPECT_EQ(static_cast<uint8_t>(obj[at + 34]), c.VarTYPE[i]);
        sawKoreanName |= name == QByteArray("\xb0\xc9\xc0\xbd");  // 걸음
    }
    EXPECT_TRUE(sawKoreanName);
    const int code = 129 + 35 * c.TotalVars;
    // ObjCode is also indexed from 1, so element 0 is skipped by starting at data() + 1.
    EXPECT_EQ(obj.mid(code), QByteArray(reinterpret_cast<const char*>(c.ObjCode.data()) + 1, c.TotalBytes));
    EXPECT_EQ(obj.mid(code, 8), QByteArray("walk.bas"));  // the program header's name
}

TEST_F(FilesObject, NamesBesideTheSource) {
    // Per these cases, a .bas or .basic ending in any letter case is replaced, a doubled .bas
    // leaves just "a", and dots in folder names are ignored. Any other ending is kept, and .obj is
    // appended after it.
    const std::vector<std::pair<QString, QString>> cases = {
        {"/p/walk.bas", "/p/walk.obj"},
        {"/p/walk.BAS", "/p/walk.obj"},
        {"/p/walk.basic", "/p/walk.obj"},
        {"/p/a.bas.bas", "/p/a.obj"},
        {"/my.basic/walk.bas", "/my.basic/walk.obj"},
        {"/p/walk.txt", "/p/walk.txt.obj"},
        {"/my.bas/walk", "/my.bas/walk.obj"},
        {"Untitled1.bas", "Untitled1.obj"},
        {"walk.QSF", "walk.QSF.obj"},
    };
    for (const auto& [source, obj] : cases) EXPECT_EQ(modApp::ObjectFileName(source), obj) << source.toStdString();
}

TEST_F(FilesObject, NothingIsWrittenOrRemovedAfterAFailedCompile) {
    const QString source = folder_.file(QStringLiteral("walk.bas"));
    qvv2::QUARVELv2 c;
    Compile(c, source, QStringLiteral("MAIN:\r\nGOTO MAIN\r\n"));
    WriteAll(folder_.file(QStringLiteral("walk.obj")), "previous object file");
    // The compile itself succeeded, so this checks that the flag alone decides whether anything is
    // written.
    modMain::CompiledOK = false;
    EXPECT_FALSE(modApp::WriteObjectFile(c));
    EXPECT_EQ(ReadAll(folder_.file(QStringLiteral("walk.obj"))), QByteArray("previous object file"));
}

TEST_F(FilesObject, ReplacesAnOlderLongerFileAndPlacesCodeAfterTheHeaderWithoutVariables) {
    const QString source = folder_.file(QStringLiteral("walk.bas"));
    // The older 4000-byte file must be cut down to the new size, not overwritten only in its first
    // bytes.
    WriteAll(folder_.file(QStringLiteral("walk.obj")), QByteArray(4000, 'x'));
    qvv2::QUARVELv2 c;
    Compile(c, source, QStringLiteral("MAIN:\r\nGOTO MAIN\r\n"));
    ASSERT_EQ(c.TotalVars, 0);
    ASSERT_TRUE(modApp::WriteObjectFile(c));
    const QByteArray obj = ReadAll(folder_.file(QStringLiteral("walk.obj")));
    ASSERT_EQ(obj.size(), 129 + c.TotalBytes);
    EXPECT_EQ(obj.mid(25, 100), QByteArray(100, ' '));  // no remark: blanks, never zero bytes
    EXPECT_EQ(obj.mid(129, 8), QByteArray("walk.bas"));
    // Only walk.obj remains, so no temporary or side file is left behind.
    EXPECT_EQ(Listing(folder_.path()), QStringList{QStringLiteral("walk.obj")});
}

TEST_F(FilesObject, LongTextsAreCutAtWholeCharacters) {
    qvv2::QUARVELv2 c;
    c.Filename = folder_.file(QStringLiteral("cut.bas")).toStdU16String();
    // The result is built by hand, without compiling, using the same 1-based tables with a dummy
    // entry 0.
    c.TotalBytes = 1;
    c.ObjCode = {0, 0xC4};
    c.TotalVars = 3;
    c.VarNAME = {u"", std::u16string(40, u'N'), u"A" + std::u16string(16, u'한'), u"\uac00"};
    c.VarPOS = {0, 64, 65, 66};
    c.VarTYPE = {0, 2, 3, 2};
    c.Remark = std::u16string(120, u'R');
    modMain::CompiledOK = true;
    ASSERT_TRUE(modApp::WriteObjectFile(c));
    const QByteArray obj = ReadAll(folder_.file(QStringLiteral("cut.obj")));
    // 129 + 105 + 1 = 235 bytes.
    ASSERT_EQ(obj.size(), 129 + 3 * 35 + 1);
    EXPECT_EQ(obj.mid(25, 100), QByteArray(100, 'R'));
    EXPECT_EQ(obj.mid(129, 32), QByteArray(32, 'N'));
    // "A" and sixteen two-byte characters need 33 bytes: the last character
    // does not fit and is left out whole, a blank fills the field.
    QByteArray cut("A");
    for (int i = 0; i < 15; ++i) cut += "\xc7\xd1";
    // Offset 164 is 129 + 35, where variable 2 starts. Variable 3 starts at 129 + 70 = 199.
    EXPECT_EQ(obj.mid(164, 32), cut + ' ');
    EXPECT_EQ(obj.mid(199, 32), QByteArray("\xb0\xa1") + QByteArray(30, ' '));
    EXPECT_EQ(Int16At(obj, 199 + 32), 66);
    // The single code byte is ObjCode[1].
    EXPECT_EQ(obj.right(1), QByteArray("\xc4"));
}

// A byte count beyond the signed 16-bit field is not assigned to it: the
// field keeps what it held, and every code byte is written.  A result whose
// tables are shorter than its counts writes nothing and leaves the older
// file as it was.
TEST_F(FilesObject, LongResultsAreWrittenAndBrokenOnesLeaveTheOlderFile) {
    const QString obj = folder_.file(QStringLiteral("big.obj"));
    qvv2::QUARVELv2 c;
    c.Filename = folder_.file(QStringLiteral("big.bas")).toStdU16String();
    c.VarNAME = {u""};
    c.VarPOS = {0};
    c.VarTYPE = {0};
    // Only 32767 fits the signed field. The other totals must leave the preset 1234 in place while
    // still writing all their code bytes.
    for (const int32_t total : {32767, 32768, 40000, 80000}) {
        SCOPED_TRACE(total);
        modMain::ObjHeader.TotalBytes = 1234;
        c.TotalBytes = total;
        // The vector gets one extra element because index 0 is not written.
        c.ObjCode.assign(static_cast<size_t>(total) + 1, 0x5A);
        c.ObjCode[1] = 0x01;
        modMain::CompiledOK = true;
        WriteAll(obj, "object file of an older compile");
        ASSERT_TRUE(modApp::WriteObjectFile(c));
        const QByteArray bytes = ReadAll(obj);
        ASSERT_EQ(bytes.size(), 129 + total);
        EXPECT_EQ(Int16At(bytes, 127), total <= 32767 ? total : 1234);
        EXPECT_EQ(bytes.at(129), 0x01);
        EXPECT_EQ(bytes.right(total - 1), QByteArray(total - 1, 0x5A));
    }

    // Tables shorter than their counts: nothing written, nothing read out of range.
    WriteAll(obj, "object file of an older compile");
    c.TotalBytes = 10;
    // Ten code bytes need 11 elements, but only 5 are given.
    c.ObjCode.assign(5, 0);
    EXPECT_FALSE(modApp::WriteObjectFile(c));
    c.ObjCode.assign(11, 0);
    // The code now fits, but two variables need three entries in VarNAME, which has only two.
    c.TotalVars = 2;
    c.VarNAME = {u"", u"A"};
    EXPECT_FALSE(modApp::WriteObjectFile(c));
    EXPECT_EQ(ReadAll(obj), QByteArray("object file of an older compile"));
}

TEST_F(FilesObject, AnUnwritableFolderEndsQuietly) {
    // A plain file named "file" sits where the folder would be, so file/walk.obj cannot be created
    // there.
    WriteAll(folder_.file(QStringLiteral("file")), "x");
    qvv2::QUARVELv2 c;
    Compile(c, folder_.file(QStringLiteral("file/walk.bas")), QStringLiteral("MAIN:\r\nGOTO MAIN\r\n"));
    EXPECT_FALSE(modApp::WriteObjectFile(c));
    // The failed write leaves no new entry in the folder.
    EXPECT_EQ(Listing(folder_.path()), QStringList{QStringLiteral("file")});
}

TEST_F(FilesObject, UntitledDocumentsWriteIntoTheCurrentFolder) {
    qvv2::QUARVELv2 c;
    // The name has no folder, and the check expects the file to appear in folder_.
    Compile(c, QStringLiteral("Untitled1.bas"), QStringLiteral("MAIN:\r\nGOTO MAIN\r\n"));
    ASSERT_TRUE(modApp::WriteObjectFile(c));
    EXPECT_TRUE(QFileInfo::exists(folder_.file(QStringLiteral("Untitled1.obj"))));
}

}  // namespace
