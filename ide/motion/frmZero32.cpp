/*
 * Reads, edits and stores the zero points and rotation directions of the linked model's servos
 * through the controller link. The constructor creates a zero box and a direction toggle for every
 * slot, but lays out only the first Servos of each, in six-column grids on two tabs. Each button
 * except Close goes through Operate with its own key. Read, Write, Insert, Default and Cancel each
 * hold a ZeroPoints::Operation on running_ and then call AfterOperation. Read sets ReadDone and
 * ZeroReadDone, which gate Write, live zero writes and Default's restore of the zero boxes. Box
 * changes and toggle clicks go into controller memory at once (through WriteLive and Click); Write
 * puts them into EEPROM.
 */
#include "motion/frmZero32.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>

#include "documents/Documents.h"
#include "documents/LocalizeForm.h"
#include "documents/modAPI.h"
#include "documents/modGeneral.h"
#include "protocol/modMainDelay.h"
#include "link/vxIO_Windows.h"
#include "motion/ZeroPoints.h"
#include "platform/WindowStyle.h"
#include "vxServoDIR.h"
#include "vxServoUpDown.h"

namespace {

namespace map = qvv2::controller;

// A QPointer clears itself when the window is destroyed, so ShowSingleWindow never gets a dangling
// pointer here.
QPointer<frmZero32> g_window;

int16_t BoxValue(const vxServoUpDown* box) { return box->Value(); }
void SetBoxValue(vxServoUpDown* box, int16_t value) { box->setValue(value); }
int16_t ToggleValue(const vxServoDIR* toggle) { return toggle->Value(); }
void SetToggleValue(vxServoDIR* toggle, int16_t value) { toggle->setValue(value); }

// With auto-default off, a focused button does not become the default button that Return would
// press.
QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumWidth(96);
    b->setAutoDefault(false);
    return b;
}

// Every vxIO call reports through the global CommError; callers check it right after each call and
// stop at the first nonzero code.
bool Failed() { return vxIO::CommError != 0; }

// The servo grid of a page: servos 0..count - 1, one row per group of six
// (G6A..G6D labelled, the servos after them in more rows), each cell the
// servo's number over its control.  The controls of the servos after them
// are hidden.
template <typename Control>
void FillGrid(QGroupBox* frame, const std::array<Control*, map::kServoSlots>& controls,
              std::array<QLabel*, map::kServoSlots>* numbers, std::array<QLabel*, 4>* groups, int count) {
    // Each group of six servos takes two grid rows: their numbers in row 2*row and their controls
    // in row 2*row + 1, in columns 1..6, with the group label in column 0. For example, servo 13
    // is in group row 2, column 2, so its number sits at grid (4, 3) and its control at (5, 3).
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(10, 12, 10, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);
    static const char* const kGroupNames[4] = {"G6A", "G6B", "G6C", "G6D"};
    // Controls from count on stay children of the frame but get no cell. Hiding them keeps a model
    // with fewer servos than slots from showing stray boxes in the frame's corner.
    for (size_t i = static_cast<size_t>(count); i < controls.size(); ++i) controls[i]->hide();
    for (int row = 0; row * 6 < count; ++row) {
        // Only the first four groups get a label. Servos 24 and up (group row 4 on) appear without
        // one.
        if (row < 4) {
            auto* group = new QLabel(QString::fromLatin1(kGroupNames[row]), frame);
            QFont bold = group->font();
            bold.setBold(true);
            group->setFont(bold);
            // On the DIR page groups is null, so the label is still shown but is neither named nor
            // recorded.
            if (groups) {
                group->setObjectName(QStringLiteral("Label2_%1").arg(row));
                (*groups)[static_cast<size_t>(row)] = group;
            }
            // The label lines up with the controls' row, not the numbers' row above it.
            grid->addWidget(group, 2 * row + 1, 0, Qt::AlignVCenter | Qt::AlignRight);
        }
        // A partial last group stops early: with count 20, row 3 holds only servos 18 and 19.
        for (int c = 0; c < 6 && row * 6 + c < count; ++c) {
            const int i = row * 6 + c;
            auto* number = new QLabel(QString::number(i), frame);
            number->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
            if (numbers) {
                number->setObjectName(QStringLiteral("lblServoNo_%1").arg(i));
                (*numbers)[static_cast<size_t>(i)] = number;
            }
            grid->addWidget(number, 2 * row, c + 1, Qt::AlignHCenter | Qt::AlignBottom);
            grid->addWidget(controls[static_cast<size_t>(i)], 2 * row + 1, c + 1, Qt::AlignHCenter);
        }
    }
    // Row 12 is the first row below six full groups. Stretching it pushes every grid to the top of
    // its frame, whatever count is.
    grid->setRowStretch(12, 1);
}

}  // namespace

frmZero32::frmZero32(QWidget* owner)
    : ZeroPoints::Window(owner, map::kServoSlots, false), Servos(map::LinkModel(vxIO::Model()).servos) {
    setWindowFlag(platform::kOwnedWindow, true);
    setObjectName(QStringLiteral("frmZero32"));
    setProperty("Tag", QStringLiteral("4515"));
    setWindowTitle(QStringLiteral("24 Servos Zero Setting Window"));

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto* pageZero = new QWidget(SSTab1);
    auto* pageDir = new QWidget(SSTab1);
    frameZero = new QGroupBox(QStringLiteral(" Zero "), pageZero);
    frameZero->setObjectName(QStringLiteral("frameZero"));
    frameDIR = new QGroupBox(QStringLiteral(" DIR "), pageDir);
    frameDIR->setObjectName(QStringLiteral("frameDIR"));
    for (int i = 0; i < map::kServoSlots; ++i) {
        auto* box = new vxServoUpDown(frameZero);
        box->setObjectName(QStringLiteral("ZeroUD_%1").arg(i));
        // The box has no size of its own for a layout: it keeps the one it
        // was made with.
        box->setFixedSize(box->size());
        ZeroUD[static_cast<size_t>(i)] = box;
        // The lambda captures i by value, so each box reports its own index to
        // ZeroUD_ValueChanged.
        connect(box, &vxServoUpDown::ValueChanged, this, [this, i] { ZeroUD_ValueChanged(i); });
        auto* toggle = new vxServoDIR(frameDIR);
        toggle->setObjectName(QStringLiteral("Sdir_%1").arg(i));
        Sdir[static_cast<size_t>(i)] = toggle;
        connect(toggle, &vxServoDIR::Click, this, [this, i] { Sdir_Click(i); });
    }
    // Only the zero page records its number and group labels in lblServoNo and Label2. The DIR
    // page builds unrecorded copies.
    FillGrid(frameZero, ZeroUD, &lblServoNo, &Label2, Servos);
    FillGrid<vxServoDIR>(frameDIR, Sdir, nullptr, nullptr, Servos);
    for (auto [page, frame] : {std::pair{pageZero, frameZero}, std::pair{pageDir, frameDIR}}) {
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(6, 6, 6, 6);
        l->addWidget(frame);
    }
    SSTab1->addTab(pageZero, QStringLiteral("Zero"));
    SSTab1->addTab(pageDir, QStringLiteral("DIR"));

    cmdRead = Button(this, "cmdRead", "Read");
    cmdWrite = Button(this, "cmdWrite", "Write");
    cmdInsert = Button(this, "cmdInsert", "Insert");
    cmdDefault = Button(this, "cmdDefault", "Default");
    cmdCancel = Button(this, "cmdCancel", "Cancel");
    cmdClose = Button(this, "cmdClose", "Close");
    // The buttons start off; a completed part of Read turns them on with EnableButtons(true).
    EnableButtons(false);

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Label1 = new QLabel(QStringLiteral("Progress :"), Picture1);
    Label1->setObjectName(QStringLiteral("Label1"));
    pb = new QProgressBar(Picture1);
    pb->setObjectName(QStringLiteral("pb"));
    pb->setRange(0, 100);
    pb->setTextVisible(false);
    auto* progress = new QHBoxLayout(Picture1);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->addWidget(Label1);
    progress->addWidget(pb, 1);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(6);
    for (QPushButton* b : {cmdRead, cmdWrite, cmdInsert, cmdDefault, cmdCancel}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);

    auto* top = new QHBoxLayout;
    top->addWidget(SSTab1, 1);
    top->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->addLayout(top, 1);
    outer->addWidget(Picture1);
    // SetFixedSize pins the window to its layout's size hint, so the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdRead, &QPushButton::clicked, this, [this] { Operate(kReadKey, [this] { cmdRead_Click(); }); });
    connect(cmdWrite, &QPushButton::clicked, this, [this] { Operate(kWriteKey, [this] { cmdWrite_Click(); }); });
    connect(cmdInsert, &QPushButton::clicked, this, [this] { Operate(kInsertKey, [this] { cmdInsert_Click(); }); });
    connect(cmdDefault, &QPushButton::clicked, this, [this] { Operate(kDefaultKey, [this] { cmdDefault_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Operate(kCancelKey, [this] { cmdCancel_Click(); }); });
    // Close is connected straight to its handler, not through Operate like the others.
    connect(cmdClose, &QPushButton::clicked, this, &frmZero32::cmdClose_Click);
    // currentChanged passes the tab index; SSTab1_Click picks the page by the tab's caption.
    connect(SSTab1, &QTabWidget::currentChanged, this, &frmZero32::SSTab1_Click);

    // Form_Load runs only after every control exists, since it localizes and flattens the whole
    // widget tree.
    Form_Load();
}

bool frmZero32::ShowWindow(QWidget* owner) { return ZeroPoints::ShowSingleWindow(g_window, owner); }

// Starts on the Zero page, with the same enabling that SSTab1_Click gives tab 0.
void frmZero32::Form_Load() {
    modAPI::DisableCloseItem(this);
    modMain::LocalizeForm(this);
    modGeneral::FlatControls(this);
    ActivePage = 0;
    frameZero->setEnabled(true);
    frameDIR->setEnabled(false);
    SetProgress(0);
}

// ---- Read ------------------------------------------------------------------------

void frmZero32::ReadAfterOpen() {
    // Cleared first, so a failing zero part leaves it false even after an earlier successful read.
    ZeroReadDone = false;
    ZeroReadError = ReadZeroPart();
    ZeroReadDone = ZeroReadError == 0;
    // The direction part runs whether or not the zero part succeeded.
    const int16_t dirError = ReadDirectionPart();
    if (dirError != 0) {
        // Both parts are reported by the first failure: the zero part's
        // when it failed too.
        vxIO::ShowCommError(ZeroReadError != 0 ? ZeroReadError : dirError);
        vxIO::CloseComm();
        return;
    }
    // The directions were read and stay usable on the open link.  Zero
    // points that were not read cannot be changed: their boxes are off
    // until a read of them succeeds, so that no box shows a change the
    // controller never got.
    ShowZeroBoxesUsable(ZeroReadDone);
}

void frmZero32::ShowZeroBoxesUsable(bool usable) {
    for (vxServoUpDown* box : ZeroUD) box->setEnabled(usable);
}

// The inner block ends the Operation before AfterOperation runs.
void frmZero32::cmdRead_Click() {
    {
        const ZeroPoints::Operation op(running_);
        // When the guard is refused, the click does nothing, not even AfterOperation.
        if (!op) return;
        vxIO::OpenComm();
        if (Failed()) {
            // Reported, and the held changes and a close asked for meanwhile
            // still follow below.
            vxIO::ShowCommError(vxIO::CommError);
        } else {
            ReadAfterOpen();
        }
    }
    AfterOperation();
}

// Progress in steps: 1 after the stops, then 1..Servos while switching off, 33 + k per position
// block, 37 at hold, 38 + i per restored servo, 68 at run, and 69 + i per zero byte. With 24
// servos it ends at 92.
int16_t frmZero32::ReadZeroPart() {
    // The program stop is sent twice, each send checked on its own.
    modMain::Delay(200);
    vxIO::StopProgram();
    if (Failed()) return vxIO::CommError;
    vxIO::StopProgram();
    if (Failed()) return vxIO::CommError;
    SetProgress(1);
    modMain::Delay(100);
    // Every servo is switched off before its position is read back.
    for (int16_t i = 0; i < Servos; ++i) {
        vxIO::SetMotorOn(i, false);
        if (Failed()) return vxIO::CommError;
        SetProgress(i + 1);
        ZeroPoints::Yield();
    }
    // One ReadPositionBlock per group of eight servos. With Servos 20, k runs 0..2, so 24
    // positions are read into ServoPos.
    for (int k = 0; 8 * k < Servos; ++k) {
        ZeroPoints::ReadPositionBlock(k, ServoPos.data(), ServoPos.size());
        if (Failed()) return vxIO::CommError;
        SetProgress(33 + k);
        ZeroPoints::Yield();
    }
    // Between hold and run, each servo gets its read position written back and its motor switched
    // on. A servo whose position UsablePosition rejects stays off.
    vxIO::WriteMemory(ZeroPoints::kControlAddress, ZeroPoints::kControlHold);
    if (Failed()) return vxIO::CommError;
    SetProgress(37);
    for (int16_t i = 0; i < Servos; ++i) {
        const uint8_t position = ServoPos[static_cast<size_t>(i)];
        if (ZeroPoints::UsablePosition(position)) {
            vxIO::WriteMemory(ZeroPoints::kPositionAddress + i, position);
            if (Failed()) return vxIO::CommError;
            vxIO::SetMotorOn(i, true);
            if (Failed()) return vxIO::CommError;
        }
        SetProgress(38 + i);
        ZeroPoints::Yield();
    }
    vxIO::WriteMemory(ZeroPoints::kControlAddress, ZeroPoints::kControlRun);
    if (Failed()) return vxIO::CommError;
    SetProgress(68);
    for (int i = 0; i < Servos; ++i) {
        // Each zero byte is converted to its box form, shown, and kept in ZeroDefault for Default
        // to restore.
        const uint8_t zeroByte = vxIO::ReadMemory(ZeroPoints::kZeroAddress + i);
        if (Failed()) return vxIO::CommError;
        const int16_t value = ZeroPoints::ByteToValue(zeroByte);
        SetBoxValue(ZeroUD[static_cast<size_t>(i)], value);
        ZeroDefault[static_cast<size_t>(i)] = static_cast<uint8_t>(value);
        SetProgress(69 + i);
        ZeroPoints::Yield();
    }
    frameZero->setEnabled(true);
    EnableButtons(true);
    // Either part sets ReadDone; Write and live changes need it.
    ReadDone = true;
    return 0;
}

int16_t frmZero32::ReadDirectionPart() {
    for (int k = 0; k < map::kDirectionBytes; ++k) {
        DirBytes[static_cast<size_t>(k)] = vxIO::ReadMemory(ZeroPoints::kDirectionAddress + k);
        if (Failed()) return vxIO::CommError;
        // Progress rises by 25 per byte, so four direction bytes end at 100.
        SetProgress(static_cast<float>((k + 1) * 25));
    }
    frameDIR->setEnabled(true);
    EnableButtons(true);
    ReadDone = true;
    // DirFlags covers every slot, including hidden ones past Servos, as 255 or 0 from the
    // direction bits.
    for (int i = 0; i < map::kServoSlots; ++i) DirFlags[static_cast<size_t>(i)] = ZeroPoints::DirectionBit(DirBytes, i) ? 255 : 0;
    ShowDirections();
    return 0;
}

void frmZero32::ShowDirections() {
    for (size_t i = 0; i < Sdir.size(); ++i) SetToggleValue(Sdir[i], DirFlags[i] != 0 ? 1 : 0);
}

// Packs toggles 8k..8k+7 into one byte; for k = 2 that is servos 16..23. All eight are read,
// hidden toggles included.
uint8_t frmZero32::DirectionByteOf(int k) const {
    std::array<int16_t, 8> values{};
    for (int j = 0; j < 8; ++j) values[static_cast<size_t>(j)] = ToggleValue(Sdir[static_cast<size_t>(8 * k + j)]);
    return ZeroPoints::DirectionByte(values);
}

// ---- Write -------------------------------------------------------------------------

void frmZero32::cmdWrite_Click() {
    {
        const ZeroPoints::Operation op(running_);
        // Write needs a completed part of Read; otherwise it stores nothing.
        if (!op || !ReadDone) return;
        // Zero values that were never read are not stored: the EEPROM would
        // take the boxes' unread values for good.
        // (Their boxes are off, which says so.)
        int16_t zeroError = 0;
        if (ZeroReadDone) {
            // Progress is (i + 1) * 100 / Servos: with 24 servos, i = 11 gives 50.
            for (int i = 0; i < Servos; ++i) {
                const uint8_t zeroByte = ZeroPoints::ValueToByte(BoxValue(ZeroUD[static_cast<size_t>(i)]));
                vxIO::WriteEeprom(ZeroPoints::kZeroEeprom + i, zeroByte);
                if (Failed()) {
                    zeroError = vxIO::CommError;
                    break;
                }
                SetProgress(static_cast<float>((i + 1) * 100 / Servos));
                // Each EEPROM write is followed by a 100 ms pause.
                modMain::Delay(100);
            }
        }
        bool directionsStored = true;
        // The directions are written even when the zero part was skipped or failed. The loop stops
        // at the first failure, which it reports itself.
        for (int k = 0; k < map::kDirectionBytes && directionsStored; ++k) {
            vxIO::WriteEeprom(ZeroPoints::kDirectionEeprom + k, DirectionByteOf(k));
            if (Failed()) {
                vxIO::ShowCommError(vxIO::CommError);
                directionsStored = false;
            }
        }
        // The directions are stored; a zero point that could not be stored
        // is still news: without the box, the EEPROM's old zero points
        // would pass for the new ones.
        if (directionsStored && zeroError != 0) ZeroPoints::ShowErrorKeepingLink(zeroError);
    }
    AfterOperation();
}

// ---- Live changes ------------------------------------------------------------------

bool frmZero32::TakesLiveChanges() const { return cmdWrite->isEnabled() && ReadDone && ZeroReadDone; }

// Hidden boxes past Servos and changes before a completed zero read are ignored. When HoldToRange
// returns true, the change is not written.
void frmZero32::ZeroUD_ValueChanged(int index) {
    if (index < 0 || index >= Servos) return;
    if (!TakesLiveChanges()) return;
    if (ZeroPoints::HoldToRange(ZeroUD[static_cast<size_t>(index)])) return;
    WriteLive(index);
}

// Returns true on every path, failure included. TakesLiveChanges is checked again because a Cancel
// may have come between the change and this write.
bool frmZero32::WriteLiveNow(int index) {
    if (index < 0 || index >= Servos || !TakesLiveChanges()) return true;
    const vxIO::Exchange exchange;
    // When the exchange is refused, the write is dropped but still counts as done.
    if (!exchange) return true;
    const int16_t value = BoxValue(ZeroUD[static_cast<size_t>(index)]);
    vxIO::WriteMemory(ZeroPoints::kZeroAddress + index, ZeroPoints::ValueToByte(value));
    // A failure is reported, and its box closes the link: the write is not
    // tried again.
    if (Failed()) vxIO::ShowCommError(vxIO::CommError);
    return true;
}

void frmZero32::Sdir_Click(int index) {
    if (index < 0 || index >= Servos) return;
    if (!cmdWrite->isEnabled()) return;
    vxServoDIR* toggle = Sdir[static_cast<size_t>(index)];
    // The toggle shows its new value, also while its direction byte waits
    // for its turn (after an operation of the window under way, too);
    // dropped after a failure, it goes back.
    const int16_t before = ToggleValue(toggle);
    // Any value other than 1 becomes 1.
    const int16_t after = before == 1 ? 0 : 1;
    const auto putBack = [toggle, before] { SetToggleValue(toggle, before); };
    SetToggleValue(toggle, after);
    // In its turn the toggle takes its new value again: an operation clicked
    // before it (Default) may have set it meanwhile.
    Click(
        index,
        [this, toggle, after, index] {
            SetToggleValue(toggle, after);
            // The direction byte holding the toggle: toggle 13 is in byte 1.
            return WriteDirectionByte(index / 8);
        },
        putBack);
}

// Returns true when it writes nothing, so a skipped write is not taken as a failure. Only a link
// failure returns false, which lets Click run the toggle's putBack.
bool frmZero32::WriteDirectionByte(int k) {
    // Cancelled meanwhile: the window no longer writes.
    if (!cmdWrite->isEnabled()) return true;
    const vxIO::Exchange exchange;
    if (!exchange) return true;
    vxIO::WriteMemory(ZeroPoints::kDirectionAddress + k, DirectionByteOf(k));
    if (!Failed()) return true;
    vxIO::ShowCommError(vxIO::CommError);
    return false;
}

void frmZero32::SSTab1_Click(int tab) {
    // Ampersands are stripped, so a mnemonic marker in a localized caption still matches. Any
    // other caption leaves the page state as it was.
    const QString caption = SSTab1->tabText(tab).remove(u'&');
    if (caption == QLatin1String("Zero")) {
        ActivePage = 0;
        frameZero->setEnabled(true);
        frameDIR->setEnabled(false);
    } else if (caption == QLatin1String("DIR")) {
        ActivePage = 1;
        frameZero->setEnabled(false);
        frameDIR->setEnabled(true);
    }
}

// ---- Insert, Default, Cancel, Close --------------------------------------------------

void frmZero32::cmdInsert_Click() {
    {
        const ZeroPoints::Operation op(running_);
        if (!op) return;
        // Takes the first kHumanoidServos controls of the page shown, whatever Servos is.
        std::array<int16_t, map::kHumanoidServos> values{};
        QString text;
        if (ActivePage == 0) {
            for (size_t i = 0; i < values.size(); ++i) values[i] = BoxValue(ZeroUD[i]);
            text = ZeroPoints::ZeroLines(values);
        } else if (ActivePage == 1) {
            for (size_t i = 0; i < values.size(); ++i) values[i] = ToggleValue(Sdir[i]);
            text = ZeroPoints::DirLines(values);
        }
        // Nothing is inserted when no page matched or the text is empty. A line break is appended,
        // and 6 is passed along with the text.
        if (!text.isEmpty()) modApp::InsertIntoActiveDocument(text + QStringLiteral("\r\n"), 6);
    }
    AfterOperation();
}

void frmZero32::cmdDefault_Click() {
    {
        const ZeroPoints::Operation op(running_);
        if (!op) return;
        // Zero values come back only when they were read.
        if (ZeroReadDone) {
            for (int i = 0; i < Servos; ++i) {
                SetBoxValue(ZeroUD[static_cast<size_t>(i)], ZeroDefault[static_cast<size_t>(i)]);
                SetProgress(static_cast<float>((i + 1) * 100 / Servos));
                ZeroPoints::Yield();
            }
        }
        // The toggles return to the last directions read; this loop sends nothing to the
        // controller itself.
        for (int i = 0; i < Servos; ++i) {
            SetToggleValue(Sdir[static_cast<size_t>(i)], DirFlags[static_cast<size_t>(i)] != 0 ? 1 : 0);
            SetProgress(static_cast<float>((i + 1) * 100 / Servos));
            ZeroPoints::Yield();
        }
    }
    AfterOperation();
}

void frmZero32::cmdCancel_Click() {
    {
        const ZeroPoints::Operation op(running_);
        if (!op) return;
        // With ReadDone false and Write disabled, TakesLiveChanges fails, so the re-enabled zero
        // boxes no longer write live until the next Read.
        ReadDone = false;
        EnableButtons(false);
        ShowZeroBoxesUsable(true);
    }
    AfterOperation();
}
