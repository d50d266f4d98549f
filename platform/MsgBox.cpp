#include "platform/MsgBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include <algorithm>
#include <utility>

namespace platform {
namespace {

MsgBoxResponder& Responder() {
    static MsgBoxResponder responder;
    return responder;
}

QMessageBox::StandardButton ToStandard(int16_t result) {
    switch (result) {
    case vbOK:
        return QMessageBox::Ok;
    case vbCancel:
        return QMessageBox::Cancel;
    case vbAbort:
        return QMessageBox::Abort;
    case vbRetry:
        return QMessageBox::Retry;
    case vbIgnore:
        return QMessageBox::Ignore;
    case vbYes:
        return QMessageBox::Yes;
    case vbNo:
        return QMessageBox::No;
    default:
        return QMessageBox::NoButton;
    }
}

int16_t FromStandard(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Ok:
        return vbOK;
    case QMessageBox::Cancel:
        return vbCancel;
    case QMessageBox::Abort:
        return vbAbort;
    case QMessageBox::Retry:
        return vbRetry;
    case QMessageBox::Ignore:
        return vbIgnore;
    case QMessageBox::Yes:
        return vbYes;
    case QMessageBox::No:
        return vbNo;
    default:
        return 0;
    }
}

QMessageBox::Icon IconOf(int style) {
    switch (style & 0x70) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Result when a box is closed without a button: Cancel when the set has one,
// else the only button of an OK box, else the default button.
int16_t DismissResult(int style) {
    const std::vector<int16_t> buttons = MsgBoxButtons(style);
    for (int16_t b : buttons)
        if (b == vbCancel) return vbCancel;
    return MsgBoxDefaultResult(style);
}

QString ShownTitle(const QString& title) {
    if (!title.isEmpty()) return title;
    return QApplication::applicationDisplayName();
}

// The width a title bar needs to show `title` whole.  The window manager
// draws it, commonly in a bold font, beside the window's icon and its
// minimise, maximise and close buttons, each about as wide as the bar is high,
// with padding around them; Qt's own allowance (the title in the plain font
// and 50 pixels) falls short of that.
int TitleBarWidth(const QString& title) {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics fm(font);
    const int bar = fm.height() + 8;
    return fm.horizontalAdvance(title) + 4 * bar + 2 * fm.height();
}

// Makes `box` at least as wide as its title needs: the box sizes itself to
// its layout, so the width goes in as an empty item spanning the layout.
void WidenForTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const int width = TitleBarWidth(box.windowTitle());
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  std::max(1, grid->columnCount()));
}

}  // namespace

std::vector<int16_t> MsgBoxButtons(int style) {
    switch (style & 0xF) {
    case vbOKCancel:
        return {vbOK, vbCancel};
    case vbAbortRetryIgnore:
        return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel:
        return {vbYes, vbNo, vbCancel};
    case vbYesNo:
        return {vbYes, vbNo};
    case vbRetryCancel:
        return {vbRetry, vbCancel};
    default:
        return {vbOK};
    }
}

int16_t MsgBoxDefaultResult(int style) {
    const std::vector<int16_t> buttons = MsgBoxButtons(style);
    const size_t index = static_cast<size_t>((style >> 8) & 0x3);
    return index < buttons.size() ? buttons[index] : buttons.front();
}

MsgBoxResponder SetMsgBoxResponder(MsgBoxResponder responder) {
    return std::exchange(Responder(), std::move(responder));
}

int16_t MsgBox(const QString& prompt, int style, const QString& title, QWidget* owner) {
    if (Responder()) {
        const MsgBoxCall call{prompt, style, ShownTitle(title)};
        return Responder()(call);
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return MsgBoxDefaultResult(style);

    QString text = prompt;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');

    QMessageBox box(owner ? owner : QApplication::activeWindow());
    box.setIcon(IconOf(style));
    box.setWindowTitle(ShownTitle(title));
    box.setTextFormat(Qt::PlainText);  // texts like "<OK>" are words, not markup
    box.setText(text);
    for (int16_t b : MsgBoxButtons(style)) box.addButton(ToStandard(b));
    box.setDefaultButton(ToStandard(MsgBoxDefaultResult(style)));
    const std::vector<int16_t> buttons = MsgBoxButtons(style);
    if (buttons.size() == 1)
        box.setEscapeButton(box.button(ToStandard(buttons.front())));
    else if (QAbstractButton* cancel = box.button(QMessageBox::Cancel))
        box.setEscapeButton(cancel);
    WidenForTitle(box);
    box.exec();

    QAbstractButton* clicked = box.clickedButton();
    const int16_t result = clicked ? FromStandard(box.standardButton(clicked)) : 0;
    return result != 0 ? result : DismissResult(style);
}

}  // namespace platform
