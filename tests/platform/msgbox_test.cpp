// Message boxes: button sets, default buttons and return values, on the real
// box (answered by clicking from a timer) and through the scripted responder.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <functional>

#include "ScriptedDialogs.h"
#include "platform/MsgBox.h"

using namespace platform;

namespace {

// Runs `act` on the message box as soon as it is shown.
void WhenBoxShows(std::function<void(QMessageBox*)> act) {
    // The zero-delay timer fires only once the event loop runs again, which happens inside the
    // modal loop of the box MsgBox opens, so the active modal widget is that box; a failed
    // ASSERT_NE only leaves this lambda.
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        act(box);
    });
}

// Maps a result code to the Qt button that gives it; every code not listed, vbNo included, falls
// to No.
QMessageBox::StandardButton Standard(int16_t result) {
    switch (result) {
    case vbOK: return QMessageBox::Ok;
    case vbCancel: return QMessageBox::Cancel;
    case vbAbort: return QMessageBox::Abort;
    case vbRetry: return QMessageBox::Retry;
    case vbIgnore: return QMessageBox::Ignore;
    case vbYes: return QMessageBox::Yes;
    default: return QMessageBox::No;
    }
}

TEST(MsgBox, ButtonSetsAndDefaults) {
    using V = std::vector<int16_t>;
    EXPECT_EQ(MsgBoxButtons(vbOKOnly), V({vbOK}));
    EXPECT_EQ(MsgBoxButtons(vbOKCancel | vbQuestion), V({vbOK, vbCancel}));
    EXPECT_EQ(MsgBoxButtons(vbAbortRetryIgnore), V({vbAbort, vbRetry, vbIgnore}));
    EXPECT_EQ(MsgBoxButtons(vbYesNoCancel | vbExclamation), V({vbYes, vbNo, vbCancel}));
    EXPECT_EQ(MsgBoxButtons(vbYesNo | vbCritical), V({vbYes, vbNo}));
    EXPECT_EQ(MsgBoxButtons(vbRetryCancel | vbInformation), V({vbRetry, vbCancel}));
    // A style whose button bits name no known set falls back to a lone OK button.
    EXPECT_EQ(MsgBoxButtons(7), V({vbOK}));  // no such set

    EXPECT_EQ(MsgBoxDefaultResult(vbYesNo), vbYes);
    EXPECT_EQ(MsgBoxDefaultResult(vbYesNo | vbDefaultButton2), vbNo);
    EXPECT_EQ(MsgBoxDefaultResult(vbYesNoCancel | vbDefaultButton3), vbCancel);
    // A default-button flag past the end of the set falls back to the first button, here OK.
    EXPECT_EQ(MsgBoxDefaultResult(vbOKOnly | vbDefaultButton3), vbOK);  // past the last button
}

TEST(MsgBox, RealBoxReturnsTheClickedButton) {
    struct Case {
        int style;
        int16_t click;
    } cases[] = {
        {vbOKOnly, vbOK},          {vbOKCancel, vbCancel},     {vbAbortRetryIgnore, vbAbort},
        {vbAbortRetryIgnore, vbRetry}, {vbAbortRetryIgnore, vbIgnore}, {vbYesNoCancel, vbYes},
        {vbYesNoCancel, vbNo},     {vbYesNo | vbQuestion, vbNo}, {vbRetryCancel | vbCritical, vbRetry},
    };
    // The lambda captures `c` by reference, which holds because it runs inside this iteration's
    // MsgBox call, before the loop moves on.
    for (const Case& c : cases) {
        int buttons = 0;
        WhenBoxShows([&](QMessageBox* box) {
            buttons = static_cast<int>(box->buttons().size());
            box->button(Standard(c.click))->click();
        });
        // MsgBox blocks in its modal loop until the timer callback clicks the button, then returns
        // that button's code.
        EXPECT_EQ(MsgBox("prompt", c.style, "title"), c.click) << c.style;
        // Checks that the box shows exactly the buttons MsgBoxButtons names for the style, no
        // more.
        EXPECT_EQ(static_cast<size_t>(buttons), MsgBoxButtons(c.style).size()) << c.style;
    }
}

TEST(MsgBox, RealBoxShowsPlainTextIconDefaultAndTitle) {
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    WhenBoxShows([&](QMessageBox* box) {
        text = box->text();
        title = box->windowTitle();
        icon = box->icon();
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        defaultButton = box->standardButton(box->defaultButton());
        // Reject stands for Escape, so the result is the Cancel code; the box's properties are
        // read before it closes.
        box->reject();  // Escape: the Cancel button answers
    });
    const int16_t result =
        MsgBox("Press <OK> button,\r\ndownload codes.", vbYesNoCancel | vbExclamation | vbDefaultButton2);
    EXPECT_EQ(result, vbCancel);
    // The CRLF in the prompt arrives as one newline, and "<OK>" stays literal because the text
    // format is plain.
    EXPECT_EQ(text, "Press <OK> button,\ndownload codes.");
    // No title was given, so the application's display name is used.
    EXPECT_EQ(title, QApplication::applicationDisplayName());
    // vbExclamation gives the Warning icon, and vbDefaultButton2 picks the second of Yes, No,
    // Cancel.
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(defaultButton, QMessageBox::No);
}

// A box is at least as wide as its title bar needs: the title in a bold
// font, beside the window's icon and three buttons, each as wide as the bar
// is high.  Short texts under long titles, in every language.
TEST(MsgBox, RealBoxIsAsWideAsItsTitle) {
    const QString titles[] = {
        QStringLiteral("Download Error"),
        QStringLiteral("다운로드 에러"),
        QStringLiteral("ダウンロードエラー"),
        QStringLiteral("下载错误"),
        QStringLiteral("Controller Error - Check controller status"),
        QStringLiteral("컨트롤러 에러 - 컨트롤러 상태를 확인하십시오"),
    };
    // The MDI sub-window title bar font, made bold, stands for the font the window system draws
    // titles in.
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    const QFontMetrics fm(bold);
    for (const QString& title : titles) {
        SCOPED_TRACE(title.toStdString());
        int width = 0;
        QString shownTitle;
        WhenBoxShows([&](QMessageBox* box) {
            width = box->width();
            shownTitle = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(MsgBox("OK", vbOKOnly, title), vbOK);
        EXPECT_EQ(shownTitle, title);
        // Four heights: the icon and three buttons are each as wide as the bar is high.
        EXPECT_GE(width, fm.horizontalAdvance(title) + 4 * fm.height());
    }
}

// The scripted responder hands out its queued answers in order and records each call, without
// showing any window.
TEST(MsgBox, ResponderAnswersWithoutAWindowAndRecords) {
    ScriptedMsgBox boxes;
    boxes.Answer(vbNo).Answer(vbRetry);
    EXPECT_EQ(MsgBox("first", vbYesNo | vbQuestion, "Save"), vbNo);
    EXPECT_EQ(MsgBox("second", vbRetryCancel), vbRetry);
    ASSERT_EQ(boxes.Calls().size(), 2u);
    EXPECT_EQ(boxes.Calls()[0].prompt, "first");
    EXPECT_EQ(boxes.Calls()[0].style, vbYesNo | vbQuestion);
    EXPECT_EQ(boxes.Calls()[0].title, "Save");
    // The second call gave no title, so the display name is recorded in its place.
    EXPECT_EQ(boxes.Calls()[1].title, QApplication::applicationDisplayName());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
