// Line splitting and the lexer, seen through a compile: the line table, the
// token stream of a line and every lexical error with its line and message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "QUARVELv2.h"
#include "Text.h"

#include "CompileHelpers.h"

namespace {

using qvv2::QUARVELv2;
using qvv2::FromUtf8;
using qvv2::ToUtf8;
using qvv2test::CompileUtf8Text;

// Converts a UTF-8 literal to the compiler's UTF-16 text, so every length and position below is
// counted in UTF-16 units: "' 가나다" is 5 units, and with its CR LF the next line starts at 1 + 5 +
// 2 = 8.
std::u16string U(const std::string& utf8) { return FromUtf8(utf8); }

// The tokens of the last compile as "kind/code/text", joined by " | ".
std::string Tokens(const QUARVELv2& c) {
    std::string out;
    // The token array is read from index 1, so slot 0 is left out; the loop also stops at the
    // vector's end, so a count larger than the vector cannot read past it.
    for (int32_t i = 1; i <= Core(c).tokenCount_ && i < static_cast<int32_t>(Core(c).tokens_.size()); ++i) {
        const qvv2::Token& t = Core(c).tokens_[i];
        if (!out.empty()) out += " | ";
        // Each token is printed as kind/code/text. The expected strings show code -1 on names,
        // labels and separators, and the radix literals' text already turned into decimal.
        out += std::to_string(t.kind) + "/" + std::to_string(t.code) + "/" + ToUtf8(t.text);
    }
    return out;
}

// ---- Line table -----------------------------------------------------------

struct LinesCase {
    const char* name;
    // The expected text of each line, without its break.
    std::string text;
    std::vector<std::string> lines;
    // The 1-based position of each line's first character within the whole text, in UTF-16 units.
    std::vector<int32_t> starts;
};

TEST(SplitLines, LineTableFollowsCrLfLineBreaks) {
    const std::vector<LinesCase> cases = {
        {"three lines", "A\r\nBC\r\nD", {"A", "BC", "D"}, {1, 4, 8}},
        {"trailing break adds no line", "A\r\nBC\r\n", {"A", "BC"}, {1, 4}},
        {"blank lines keep their place", "\r\n' c\r\n\r\n\r\nX", {"", "' c", "", "", "X"}, {1, 3, 8, 10, 12}},
        {"no CR is one line", "' a\nb\nc", {"' a\nb\nc"}, {1}},
        {"lone CR eats the next character", "' A\rB\r\n' C", {"' A", "", "' C"}, {1, 6, 8}},
        {"CR at the very end", "' A\r", {"' A"}, {1}},
        {"two breaks at the end", "' A\r\n\r\n", {"' A", ""}, {1, 6}},
        {"Korean counts characters", "' 가나다\r\n' 라", {"' 가나다", "' 라"}, {1, 8}},
    };
    for (const LinesCase& k : cases) {
        SCOPED_TRACE(k.name);
        QUARVELv2 c;
        CompileUtf8Text(c, k.text);
        // Each per-line vector is one longer than the line count because index 0 is not a line.
        ASSERT_EQ(c.TotalLines, static_cast<int32_t>(k.lines.size()));
        ASSERT_EQ(c.LineStartPos.size(), k.lines.size() + 1);
        ASSERT_EQ(c.LineLength.size(), k.lines.size() + 1);
        ASSERT_EQ(Core(c).lines_.size(), k.lines.size() + 1);
        for (size_t i = 0; i < k.lines.size(); ++i) {
            EXPECT_EQ(ToUtf8(Core(c).lines_[i + 1]), k.lines[i]) << "line " << i + 1;
            EXPECT_EQ(c.LineLength[i + 1], static_cast<int32_t>(U(k.lines[i]).size())) << "line " << i + 1;
            EXPECT_EQ(c.LineStartPos[i + 1], k.starts[i]) << "line " << i + 1;
        }
    }
}

// A failed compile still rebuilds the line table for the new text, but keeps LineObjPos from the
// compile before it and leaves TotalBytes at 0.
TEST(SplitLines, TokenErrorLeavesNewLineTableAndOldLineObjPos) {
    QUARVELv2 c;
    CompileUtf8Text(c, "' one\r\n' two\r\n' three");
    ASSERT_EQ(c.Bas_Error, 0);
    ASSERT_EQ(c.LineObjPos, (std::vector<int32_t>{0, 16, 16, 16}));

    CompileUtf8Text(c, "' x\r\nA = $");
    EXPECT_EQ(c.Bas_Error, 1);
    EXPECT_EQ(c.Bas_Error_Line, 2);
    EXPECT_EQ(c.TotalLines, 2);
    EXPECT_EQ(c.LineStartPos, (std::vector<int32_t>{0, 1, 6}));
    EXPECT_EQ(c.LineLength, (std::vector<int32_t>{0, 3, 5}));
    EXPECT_EQ(c.LineObjPos, (std::vector<int32_t>{0, 16, 16, 16}));
    EXPECT_EQ(c.TotalBytes, 0);
}

// Each line records the first and last index of its tokens. DIM A AS BYTE takes tokens 1 to 4. The
// blank line gets {5, 4}, a first past its last, so its range holds nothing. The comment line is
// the single token 5, and CONST K = 1 takes 6 to 9.
TEST(SplitLines, TokenRangesPerLine) {
    QUARVELv2 c;
    CompileUtf8Text(c, "DIM A AS BYTE\r\n\r\n' c\r\nCONST K = 1");
    ASSERT_EQ(c.Bas_Error, 0);
    // Four lines plus the unused slot 0.
    ASSERT_EQ(Core(c).lineRanges_.size(), 5u);
    const std::vector<std::pair<int32_t, int32_t>> expected = {{1, 4}, {5, 4}, {5, 5}, {6, 9}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Core(c).lineRanges_[i + 1].first, expected[i].first) << "line " << i + 1;
        EXPECT_EQ(Core(c).lineRanges_[i + 1].last, expected[i].second) << "line " << i + 1;
    }
}

// ---- Token streams ----------------------------------------------------------

struct TokenCase {
    // One source line, compiled alone.
    std::string line;
    // Its expected tokens as Tokens prints them.
    std::string tokens;
};

// The number cases show the size classes. 0 and 1 get code 1, 3 to 255 get 2, 256 to 65535 get 3,
// and 65536 up to 99999999 get 5. A string's code is its length in UTF-16 units ("가나" is 2), and
// an empty string yields no token. A label loses its colon, and a comment token runs from its
// quote to the line's end.
TEST(Lexer, TokenStreams) {
    const std::vector<TokenCase> cases = {
        // operators, single and paired
        {"A=B+1", "2/-1/A | 5/7/= | 2/-1/B | 5/0/+ | 3/1/1"},
        {"A>=10", "2/-1/A | 5/10/>= | 3/2/10"},
        {"X = A<=B", "2/-1/X | 5/7/= | 2/-1/A | 5/11/<= | 2/-1/B"},
        {"X = A<>B", "2/-1/X | 5/7/= | 2/-1/A | 5/12/<> | 2/-1/B"},
        {"X = A<<2", "2/-1/X | 5/7/= | 2/-1/A | 5/13/<< | 3/2/2"},
        {"X = A>>1", "2/-1/X | 5/7/= | 2/-1/A | 5/14/>> | 3/1/1"},
        {"X = A%3-B/C*D", "2/-1/X | 5/7/= | 2/-1/A | 5/4/% | 3/2/3 | 5/1/- | 2/-1/B | 5/3// | 2/-1/C | 5/2/* | 2/-1/D"},
        {"X = (A+1)*2", "2/-1/X | 5/7/= | 5/5/( | 2/-1/A | 5/0/+ | 3/1/1 | 5/6/) | 5/2/* | 3/2/2"},
        {"X = A >", "2/-1/X | 5/7/= | 2/-1/A | 5/8/>"},
        {"A\t=\t1", "2/-1/A | 5/7/= | 3/1/1"},
        // numbers and their size classes
        {"X = 0", "2/-1/X | 5/7/= | 3/1/0"},
        {"X = 255", "2/-1/X | 5/7/= | 3/2/255"},
        {"X = 256", "2/-1/X | 5/7/= | 3/3/256"},
        {"X = 65535", "2/-1/X | 5/7/= | 3/3/65535"},
        {"X = 65536", "2/-1/X | 5/7/= | 3/5/65536"},
        {"X = 99999999", "2/-1/X | 5/7/= | 3/5/99999999"},
        {"X = 000000007", "2/-1/X | 5/7/= | 3/2/000000007"},
        // radix literals become decimal numbers
        {"X = &HFF", "2/-1/X | 5/7/= | 3/2/255"},
        {"X = &hff", "2/-1/X | 5/7/= | 3/2/255"},
        {"X = &HFFFF", "2/-1/X | 5/7/= | 3/3/65535"},
        {"X = &H8000", "2/-1/X | 5/7/= | 3/3/32768"},
        {"X = &H10000", "2/-1/X | 5/7/= | 3/5/65536"},
        {"X = &H5F5E0FF", "2/-1/X | 5/7/= | 3/5/99999999"},
        {"X = &B101", "2/-1/X | 5/7/= | 3/2/5"},
        {"X = &b1", "2/-1/X | 5/7/= | 3/1/1"},
        {"X = &O17", "2/-1/X | 5/7/= | 3/2/15"},
        {"X = &O177777", "2/-1/X | 5/7/= | 3/3/65535"},
        {"X = &H000000000000000000001", "2/-1/X | 5/7/= | 3/1/1"},
        {"X = &H1F,&B11 '", "2/-1/X | 5/7/= | 3/2/31 | 7/-1/, | 3/2/3 | 8/-1/'"},
        {"X = &H1F+1", "2/-1/X | 5/7/= | 3/2/31 | 5/0/+ | 3/1/1"},
        // a radix literal straight after an operator reads as after a blank
        {"X=&O17", "2/-1/X | 5/7/= | 3/2/15"},
        {"X=A+&H10", "2/-1/X | 5/7/= | 2/-1/A | 5/0/+ | 3/2/16"},
        // an ampersand without digits at the end of the line gives nothing
        {"X = &H", "2/-1/X | 5/7/="},
        {"X = &", "2/-1/X | 5/7/="},
        {"X=&B", "2/-1/X | 5/7/="},
        // strings
        {"PRINT \"ABC\"", "1/43/PRINT | 4/3/ABC"},
        {"PRINT \"\"", "1/43/PRINT"},
        {"PRINT \"a, b 'c:d.\"", "1/43/PRINT | 4/10/a, b 'c:d."},
        {"PRINT \"가나\",X", "1/43/PRINT | 4/2/가나 | 7/-1/, | 2/-1/X"},
        {"X = \"AB\"+1", "2/-1/X | 5/7/= | 4/2/AB | 5/0/+ | 3/1/1"},
        // words, commands and labels
        {"dim a as byte", "1/0/dim | 2/-1/a | 1/1/as | 1/2/byte"},
        {"MY_VAR1 = 2", "2/-1/MY_VAR1 | 5/7/= | 3/2/2"},
        {"선언 가 는 바이트", "1/0/선언 | 2/-1/가 | 1/1/는 | 1/2/바이트"},
        {"X = AI모터입력", "2/-1/X | 5/7/= | 1/102/AI모터입력"},
        // Korean names
        {"변수1 = 변수_2", "2/-1/변수1 | 5/7/= | 2/-1/변수_2"},
        {"MAIN:", "6/-1/MAIN"},
        {"MAIN: X=1", "6/-1/MAIN | 2/-1/X | 5/7/= | 3/1/1"},
        {"처음:", "6/-1/처음"},
        {"10:", "6/-1/10"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ123456 = 1", "2/-1/ABCDEFGHIJKLMNOPQRSTUVWXYZ123456 | 5/7/= | 3/1/1"},
        // separators
        {"MOVE 1,2 , 3", "1/39/MOVE | 3/1/1 | 7/-1/, | 3/2/2 | 7/-1/, | 3/2/3"},
        {"X = A,B", "2/-1/X | 5/7/= | 2/-1/A | 7/-1/, | 2/-1/B"},
        {"X = (A),1", "2/-1/X | 5/7/= | 5/5/( | 2/-1/A | 5/6/) | 7/-1/, | 3/1/1"},
        {",", "7/-1/,"},
        // bit selectors
        {"OUT P.3", "1/18/OUT | 9/-1/P | 10/2/3"},
        {"P.0 = 1", "9/-1/P | 10/1/0 | 5/7/= | 3/1/1"},
        {"P.15=1", "9/-1/P | 10/2/15 | 5/7/= | 3/1/1"},
        {"X = P. 3", "2/-1/X | 5/7/= | 9/-1/P | 10/2/3"},
        {"X = P.Q", "2/-1/X | 5/7/= | 9/-1/P | 9/-1/Q"},
        {"X = P.Q '", "2/-1/X | 5/7/= | 9/-1/P | 9/-1/Q | 8/-1/'"},
        {"X = OUT.3", "2/-1/X | 5/7/= | 16/-1/OUT | 10/2/3"},
        // comments
        {"A=1 ' note: 1, 2", "2/-1/A | 5/7/= | 3/1/1 | 8/-1/' note: 1, 2"},
        {"A=1' x", "2/-1/A | 5/7/= | 3/1/1 | 8/-1/' x"},
        {"A=B' x", "2/-1/A | 5/7/= | 2/-1/B | 8/-1/' x"},
        {"' only \"a", "8/-1/' only \"a"},
        {"   ' indented", "8/-1/' indented"},
    };
    // Each case gets a fresh compiler, so tokens and errors from an earlier case cannot carry
    // over.
    for (const TokenCase& k : cases) {
        SCOPED_TRACE(k.line);
        QUARVELv2 c;
        CompileUtf8Text(c, k.line);
        // The statement itself may fail later (X is not declared); the tokens
        // stay, and a lexical error would have cut them short or left a code
        // of -1 on the last one.
        EXPECT_EQ(Tokens(c), k.tokens);
    }
}

// Label names are stored upper-cased, while Korean and digit names stay as written. FindLabel
// matches regardless of case, returns the label's 1-based index, and returns 0 for a name it does
// not hold.
TEST(Lexer, LabelRecordsAreUpperCaseAndUnbound) {
    QUARVELv2 c;
    std::u16string text = U("main:\r\n처음: 'x\r\n20:");
    c.Compile(text);
    ASSERT_EQ(c.Bas_Error, 0);
    ASSERT_EQ(Core(c).labelCount_, 3);
    EXPECT_EQ(ToUtf8(Core(c).labels_[1].name), "MAIN");
    EXPECT_EQ(ToUtf8(Core(c).labels_[2].name), "처음");
    EXPECT_EQ(ToUtf8(Core(c).labels_[3].name), "20");
    EXPECT_EQ(Core(c).FindLabel(u"Main"), 1);
    EXPECT_EQ(Core(c).FindLabel(U("처음")), 2);
    EXPECT_EQ(Core(c).FindLabel(u"20"), 3);
    EXPECT_EQ(Core(c).FindLabel(u"MAINX"), 0);
}

// The index FindOperator returns is the operator's place in this list, and it is the code the
// operator tokens carry in TokenStreams: "=" is 7 and ">=" is 10. Any other text, the empty string
// included, gives -1.
TEST(Lexer, FindOperatorKnowsTheSixteenOperators) {
    QUARVELv2 c;
    const std::vector<std::u16string> ops = {u"+", u"-", u"*", u"/", u"%", u"(", u")", u"=",
                                             u">", u"<", u">=", u"<=", u"<>", u"<<", u">>", u"."};
    for (size_t i = 0; i < ops.size(); ++i) EXPECT_EQ(Core(c).FindOperator(ops[i]), static_cast<int16_t>(i));
    EXPECT_EQ(Core(c).FindOperator(u"=>"), -1);
    EXPECT_EQ(Core(c).FindOperator(u""), -1);
    EXPECT_EQ(Core(c).FindOperator(u"AND"), -1);
}

// ---- Lexical errors -----------------------------------------------------------

const std::map<int, std::string>& EnglishDescriptions() {
    // Built once on first call, and it holds only the numbers the error cases use; 34 and 35 share
    // one text.
    static const std::map<int, std::string> d = {
        {1, "Occur syntax analysis processing error."},
        {2, "Wrong variable name."},
        {3, "Wrong variable name or number."},
        {4, "Wrong symbol."},
        {5, "No end of strings."},
        {6, "Wrong label name or label position."},
        {8, "Can't use reserved words at label name."},
        {9, "Too long variable name."},
        {11, "Too big number."},
        {12, "Too long number."},
        {13, "Exist same label name already."},
        {34, "Wrong bit."},
        {35, "Wrong bit."},
        {36, "Must be a number from 0 to 15 in bit"},
        {45, "Wrong number."},
        {46, "Wrong expression."},
    };
    return d;
}

struct ErrorCase {
    // The whole source, which may hold several lines.
    std::string text;
    int16_t error;
    // The 1-based line the error is reported on.
    int32_t line;
    std::string context;  // what the lexer leaves in Bas_Error_Msg
};

// Each message has the form " Line\r\nError N : [context] description". The context is usually the
// text read when the lexer stopped, such as "AB$" for a bad word character. For error 5 it is the
// last token's text: in "PRINT \"" the empty, unclosed string makes no token, so the context is
// PRINT. A 36-digit binary literal is shown as its decimal value, while the 60-digit one keeps its
// source text.
TEST(Lexer, ErrorsWithLineAndMessage) {
    const std::vector<ErrorCase> cases = {
        // 1: a character that cannot start a token
        {"X = $", 1, 1, "$"},
        {"@", 1, 1, "@"},
        {"_A = 1", 1, 1, "_"},
        {"X = .5", 1, 1, "."},
        {"' fine\r\n:", 1, 2, ":"},
        {"X = 1 ; Y", 1, 1, ";"},
        {"X = 1 \nY = 2", 1, 1, "\n"},
        // 2: a character that cannot continue a word
        {"AB$ = 1", 2, 1, "AB$"},
        {"PRINT\"x\"", 2, 1, "PRINT\""},
        {"A&H1 = 1", 2, 1, "A&"},
        {"DIM B AS BYTE\nX", 2, 1, "BYTE\n"},
        // 3: a character that cannot continue a number
        {"X = 3.5", 3, 1, "3."},
        {"X = 1\nY = 2", 3, 1, "1\n"},
        {"X = 3A", 3, 1, "3A"},
        {"X = P.3.1", 3, 1, "3."},
        {"X = 1_0", 3, 1, "1_"},
        // 4: a character that cannot follow an operator
        {"X = A*(B)", 4, 1, "*("},
        {"X = ((A)", 4, 1, "(("},
        {"X = A+-1", 4, 1, "+-"},
        {"X ==1", 4, 1, "=="},
        {"X = A=<B", 4, 1, "=<"},
        {"X = A<>>B", 4, 1, "<>>"},
        {"X = A>=>B", 4, 1, ">=>"},
        {"X = (A)(B)", 4, 1, ")("},
        {"X = A+'x", 4, 1, "+'"},
        {"X = A+.", 4, 1, "+."},
        {"X = A+:", 4, 1, "+:"},
        // 5: string not closed; the message is the last token's text
        {"PRINT \"abc", 5, 1, "abc"},
        {"PRINT \"", 5, 1, "PRINT"},
        // 6: colon after a bit selector
        {"P.A:", 6, 1, "A:"},
        {"P.3:", 6, 1, "3:"},
        // 8: label named like a command
        {"DIM:", 8, 1, "DIM"},
        {"dim:", 8, 1, "dim"},
        {"선언:", 8, 1, "선언"},
        {"시작:", 8, 1, "시작"},
        // 9: word of 33 characters
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567 = 1", 9, 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567"},
        // 11: number above 99999999
        {"X = 123456789", 11, 1, "123456789"},
        {"X = &H5F5E100", 11, 1, "100000000"},
        {"X = &HFFFFFFFF", 11, 1, "4294967295"},
        {"X = &B111111111111111111111111111111111111", 11, 1, "68719476735"},
        {"X = &B" + std::string(60, '1'), 11, 1, "&B" + std::string(60, '1')},  // beyond any decimal we keep
        // 12: number of ten digits
        {"X = 1234567890", 12, 1, "1234567890"},
        {"X = 0000000000", 12, 1, "0000000000"},
        // 13: label defined twice (case does not matter)
        {"A:\r\nA:", 13, 2, "A"},
        {"loop:\r\n' x\r\nLOOP: 'again", 13, 3, "LOOP"},
        {"10:\r\n10:", 13, 2, "10"},
        // 34: second bit selector
        {"X = P.Q.R", 34, 1, "Q."},
        // 35: comma after a bit selector
        {"OUT P.Q, 1", 35, 1, "Q,"},
        {"OUT P.3, 1", 35, 1, "3,"},
        // 36: bit number above 15
        {"X = P.16", 36, 1, "16"},
        {"P.99 = 1", 36, 1, "99"},
        // 45: ampersand not followed by H, B or O
        {"X = &X1", 45, 1, "&X"},
        {"X = & H1", 45, 1, "& "},
        // 46: digit or character not valid for the radix
        {"X = &O8", 46, 1, "8"},
        {"X = &B102", 46, 1, "102"},
        {"X = &HFG", 46, 1, "FG"},
        {"X = &H1.", 46, 1, "1."},
        {"X = &H1:", 46, 1, "1:"},
        {"X=&O9", 46, 1, "9"},
    };
    for (const ErrorCase& k : cases) {
        SCOPED_TRACE(k.text);
        QUARVELv2 c;
        CompileUtf8Text(c, k.text);
        // Each error case stops at its first error, so the number and line must be exactly those
        // of the case.
        EXPECT_EQ(c.Bas_Error, k.error);
        EXPECT_EQ(c.Bas_Error_Line, k.line);
        const auto d = EnglishDescriptions().find(k.error);
        ASSERT_NE(d, EnglishDescriptions().end());
        EXPECT_EQ(ToUtf8(c.Bas_Error_Msg),
                  " Line\r\nError " + std::to_string(k.error) + " : [" + k.context + "] " + d->second);
        // No lexical error leaves any output bytes.
        EXPECT_EQ(c.TotalBytes, 0);
    }
}

TEST(Lexer, ErrorStopsTheWholeFrontEnd) {
    QUARVELv2 c;
    CompileUtf8Text(c, "A:\r\nX = $\r\nB:");
    EXPECT_EQ(c.Bas_Error, 1);
    EXPECT_EQ(c.Bas_Error_Line, 2);
    EXPECT_EQ(Core(c).labelCount_, 1);  // line 3 was never read
}

TEST(Lexer, KoreanMessagesForLexicalErrors) {
    QUARVELv2 c;
    // cmdLang 1 selects the Korean messages, whose layout differs from the English one: the line
    // wording comes first and the error word follows.
    c.cmdLang = 1;
    std::u16string text = U("' 시작\r\nX = &O8");
    c.Compile(text);
    EXPECT_EQ(c.Bas_Error, 46);
    EXPECT_EQ(c.Bas_Error_Line, 2);
    EXPECT_EQ(ToUtf8(c.Bas_Error_Msg), "번째 줄에서\r\n에러 46 : [8] 진수 표현이 잘못되었습니다.");
}

}  // namespace

// Characters from U+0080 on: only the double-byte characters of the code
// page (and of the Korean code page, whose syllables the Korean keywords
// are made of) stand in names; any other is error 1 where a token starts,
// error 2 inside a word and error 4 after an operator, with the message in
// either language.
TEST(Lexer, NameCharactersAreTheCodePagesDoubleByteCharacters) {
    // One source compiled under a given code page, with the error it must give.
    struct Case {
        const char* codePage;
        std::string text;
        // The error number, where 0 means the source must compile.
        int16_t error;  // 0: compiles
        // The text the message must quote between the brackets.
        std::string context;
    };
    // The rejected characters are single-byte in their code page or are not in it at all: é in
    // CP1252 and CP949, half-width ｱ in CP932, and U+FFFD. The error then depends on where the
    // character stands: 1 at a token's start, 2 inside a word and 4 after "=".
    const std::vector<Case> cases = {
        {"CP1252", "DIM é AS BYTE", 1, "é"},
        {"CP1252", "é = 1", 1, "é"},
        {"CP1252", "DIM Aé AS BYTE", 2, "Aé"},
        {"CP1252", "DIM A\xEF\xBF\xBD AS BYTE", 2, "A\xEF\xBF\xBD"},
        {"CP1252", "\xEF\xBF\xBD = 1", 1, "\xEF\xBF\xBD"},
        {"CP1252", "OUT\xC2\xA0" "0, 1", 2, "OUT\xC2\xA0"},
        {"CP1252", "' ok\r\nDIM A AS BYTE\r\nA =ä", 4, "=ä"},
        {"CP949", "DIM é AS BYTE", 1, "é"},
        {"CP932", "DIM ｱ AS BYTE", 1, "ｱ"},
        {"CP932", "DIM Xｱ AS BYTE", 2, "Xｱ"},
        // the code page's own double-byte characters are names
        {"CP936", "DIM é AS BYTE\r\né = 1", 0, ""},
        {"CP949", "DIM ß AS BYTE\r\nß = 1", 0, ""},
        {"CP932", "DIM ア角 AS BYTE\r\nア角 = 1", 0, ""},
        // Hangul names and keywords in every code page
        {"CP949", "선언 각도 는 바이트\r\n각도 = 1", 0, ""},
        {"CP1252", "선언 각도 는 바이트\r\n각도 = 1", 0, ""},
        {"CP932", "DIM 각도 AS BYTE\r\n각도 = 1", 0, ""},
    };
    // Each error maps to its English description first and its Korean one second.
    const std::map<int16_t, std::pair<std::string, std::string>> descriptions = {
        {1, {"Occur syntax analysis processing error.", "구문처리 에러가 발생했습니다."}},
        {2, {"Wrong variable name.", "변수명이 잘못되었습니다."}},
        {4, {"Wrong symbol.", "기호가 잘못되었습니다."}},
    };
    for (const Case& k : cases) {
        // Each case runs in both languages, and the error number and line must match in both.
        for (const int16_t lang : {0, 1}) {
            SCOPED_TRACE(std::string(k.codePage) + " lang " + std::to_string(lang) + ": " + k.text);
            QUARVELv2 c;
            // The code page and language are set before Compile, and each run uses a fresh
            // compiler.
            qvv2test::SetHostInputs(c, k.codePage, lang);
            std::u16string text = U(k.text);
            c.Compile(text);
            ASSERT_EQ(c.Bas_Error, k.error);
            if (k.error == 0) {
                // A source that compiles must produce more than 19 bytes of output.
                EXPECT_GT(c.TotalBytes, 19);
                continue;
            }
            // Every case puts its error on its last line, so the expected line is the number of
            // '\n' characters plus one, whether the breaks are CR LF or not.
            const int32_t lines = static_cast<int32_t>(std::count(k.text.begin(), k.text.end(), '\n')) + 1;
            EXPECT_EQ(c.Bas_Error_Line, lines);
            const auto& d = descriptions.at(k.error);
            const std::string expected =
                lang == 1 ? "번째 줄에서\r\n에러 " + std::to_string(k.error) + " : [" + k.context + "] " + d.second
                          : " Line\r\nError " + std::to_string(k.error) + " : [" + k.context + "] " + d.first;
            EXPECT_EQ(ToUtf8(c.Bas_Error_Msg), expected);
        }
    }
}
