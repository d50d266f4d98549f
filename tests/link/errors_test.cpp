// Link error codes, their texts and the error box.
#include "ErrorBox.h"
#include "LinkFixture.h"

TEST_F(LinkTest, EveryCodeHasItsText) {
    struct Row {
        int16_t code;
        int textId;
        const char* english;
    };
    // Codes outside the table's known set, including 0, a positive 7 and the int16 minimum, all
    // fall back to text 3015 "Errors"; some codes share a text, as -4 and -11 share 3005 and -24
    // and -25 share 3014.
    const Row rows[] = {
        {-1, 3002, "Can't open communication port."},
        {-2, 3003, "Can't close communication port."},
        {-3, 3004, ".."},
        {-4, 3005, "Exceed data communication time."},
        {-5, 3006, "Errors in data transmission."},
        {-6, 3007, "Errors in communication port."},
        {-7, 3008, "Errors in used data array."},
        {-10, 3009, "Errors in controller information."},
        {-11, 3005, "Exceed data communication time."},
        {-12, 3010, "Errors in controller."},
        {-21, 3011, "Errors in program object code."},
        {-22, 3012, "Too big size of object code."},
        {-23, 3013, "Too many variables."},
        {-24, 3014, "Errors in verified codes during communication."},
        {-25, 3014, "Errors in verified codes during communication."},
        {-26, 3015, "Errors"},
        {-9, 3015, "Errors"},
        {-13, 3015, "Errors"},
        {0, 3015, "Errors"},
        {7, 3015, "Errors"},
        {-32768, 3015, "Errors"},
    };
    // Each row checks both the text id lookup and the full message, which the ErrorBox helper
    // builds from the code and its English text.
    for (const Row& r : rows) {
        EXPECT_EQ(vxIO::CommErrorTextId(r.code), r.textId) << r.code;
        EXPECT_EQ(vxIO::CommErrorMessage(r.code),
                  ErrorBox(r.code, r.english))
            << r.code;
    }
    // A positive code is written without a blank in front.
    EXPECT_TRUE(vxIO::CommErrorMessage(7).startsWith(QStringLiteral("Error Code : 7\r\n")));
}

// Under the Korean locale both the title and the prompt change; the prompt keeps the code line
// first, then the text, then the advice line.
TEST_F(LinkTest, ErrorBoxInKorean) {
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    boxes_->Answer(platform::vbOK);
    vxIO::ShowCommError(-4);
    ASSERT_EQ(boxes_->Calls().size(), 1u);
    EXPECT_EQ(boxes_->Calls()[0].title, QStringLiteral("컨트롤러 에러"));
    EXPECT_EQ(boxes_->Calls()[0].prompt,
              QStringLiteral("오류코드 : -4\r\n데이터 통신 중 시간이 초과하였습니다.\r\n"
                             "컨트롤러의 상태, 컨트롤러 전원, 인터페이스 케이블의 상태를 확인하시기 바랍니다."));
}

TEST_F(LinkTest, ErrorBoxClosesThePortAndTheWaitWindow) {
    open();
    frmWait::Load().show();
    ASSERT_NE(frmWait::Loaded(), nullptr);
    // A nonzero pending error is set so the box's clearing of it can be seen afterwards.
    vxIO::CommError = -5;

    // Two answers are scripted, but the assertion below expects only one box, so a second one
    // would fail the test.
    boxes_->Answer(platform::vbOK).Answer(platform::vbOK);
    vxIO::ShowCommError(vxIO::CommError);

    ASSERT_EQ(boxes_->Calls().size(), 1u);
    EXPECT_EQ(boxes_->Calls()[0].title, QStringLiteral("Controller Error"));
    EXPECT_EQ(boxes_->Calls()[0].style, platform::vbOKOnly | platform::vbInformation);
    EXPECT_EQ(boxes_->Calls()[0].prompt,
              ErrorBox(-5, "Errors in data transmission."));
    // Showing the box closes the open port, zeroes CommError and unloads the wait window, all
    // three checked here.
    EXPECT_FALSE(main().Comm.PortOpen());
    EXPECT_EQ(vxIO::CommError, 0);
    EXPECT_EQ(frmWait::Loaded(), nullptr);

    // A code of the caller's own, with nothing open, shows its own text.
    vxIO::ShowCommError(-25);
    // With the port already closed and CommError already 0, a code passed in directly still gets
    // its own box and text, and CommError stays 0.
    ASSERT_EQ(boxes_->Calls().size(), 2u);
    EXPECT_TRUE(boxes_->Calls()[1].prompt.contains(QStringLiteral("Errors in verified codes during communication.")));
    EXPECT_EQ(vxIO::CommError, 0);
}
