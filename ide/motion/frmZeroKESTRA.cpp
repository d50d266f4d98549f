/*
 * Sets the zero points of the robot described by the built-in robot file: one zero box per slot,
 * placed over a picture, with a column of buttons at its right and three up/down nudge pairs. Only
 * slots whose MotorTable entry is in use are read, written or enabled. Read opens the link, holds
 * the servos where they stand, loads the zero bytes into the boxes, and writes a fixed direction
 * set and pose. After that, box changes go live into controller memory, and Write stores each used
 * slot in both memory and EEPROM. Cancel puts the read values back and turns the window off until
 * the next Read.
 */
#include "motion/frmZeroKESTRA.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

#include "documents/Documents.h"
#include "documents/LocalizeForm.h"
#include "documents/StringTable.h"
#include "documents/modAPI.h"
#include "documents/modGeneral.h"
#include "protocol/modMainDelay.h"
#include "link/vxIO_Windows.h"
#include "motion/ZeroPoints.h"
#include "motion/modUserRobot.h"
#include "platform/WindowStyle.h"
#include "vxServoUpDown.h"

namespace {

// Loaded returns this pointer; a QPointer clears itself when the window is destroyed.
QPointer<frmZeroKESTRA> g_window;

constexpr const char* kFormName = "frmZeroKESTRA";

int16_t BoxValue(const vxServoUpDown* box) { return box->Value(); }
void SetBoxValue(vxServoUpDown* box, int16_t value) { box->setValue(value); }

bool Failed() { return vxIO::CommError != 0; }

// The tag is optional; the nudge buttons pass none.
QPushButton* Button(QWidget* parent, const QString& name, const char* tag, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(name);
    if (tag) b->setProperty("Tag", QLatin1String(tag));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

frmZeroKESTRA::frmZeroKESTRA(QWidget* owner) : ZeroPoints::Window(owner, modUserRobot::kSlots, true) {
    setWindowFlag(platform::kOwnedWindow, true);
    setObjectName(QLatin1String(kFormName));
    setProperty("Tag", QStringLiteral("7017"));
    setWindowTitle(QStringLiteral("VORTAN Zero Set"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->move(0, 0);
    // The picture sits at the window origin. PlaceButtons and ArrangeAroundPicture later work from
    // its geometry.
    modUserRobot::ShowPicture(*Image1, modUserRobot::BuiltInPicture(modUserRobot::kBuiltInZeroPicture));
    for (int i = 0; i < modUserRobot::kSlots; ++i) {
        auto* box = new vxServoUpDown(this);
        box->setObjectName(QStringLiteral("ZeroUD_%1").arg(i));
        // Boxes start off; Read turns on only the used slots.
        box->setEnabled(false);
        ZeroUD[static_cast<size_t>(i)] = box;
        connect(box, &vxServoUpDown::ValueChanged, this, [this, i] { ZeroUD_ValueChanged(i); });
    }

    cmdRead = Button(this, QStringLiteral("cmdRead"), "3081", "&Read Settings");
    cmdWrite = Button(this, QStringLiteral("cmdWrite"), "3082", "&Write Settings");
    cmdInsert = Button(this, QStringLiteral("cmdInsert"), "3210", "Insert");
    cmdDefault = Button(this, QStringLiteral("cmdDefault"), "7022", "Default");
    cmdCancel = Button(this, QStringLiteral("cmdCancel"), "12", "Cancel");
    cmdClose = Button(this, QStringLiteral("cmdClose"), "13", "Close");
    EnableButtons(false);
    // Pair k's up key is kNudgeKey - k and its down key is kNudgeKey - 3 - k. That gives six
    // distinct keys: up kNudgeKey..kNudgeKey - 2, down kNudgeKey - 3..kNudgeKey - 5.
    for (int k = 0; k < 3; ++k) {
        cmdUP[static_cast<size_t>(k)] = Button(this, QStringLiteral("cmdUP_%1").arg(k), nullptr, "up");
        cmdDown[static_cast<size_t>(k)] = Button(this, QStringLiteral("cmdDown_%1").arg(k), nullptr, "down");
        connect(cmdUP[static_cast<size_t>(k)], &QPushButton::clicked, this,
                [this, k] { Operate(kNudgeKey - k, [this, k] { cmdUP_Click(k); }); });
        connect(cmdDown[static_cast<size_t>(k)], &QPushButton::clicked, this,
                [this, k] { Operate(kNudgeKey - 3 - k, [this, k] { cmdDown_Click(k); }); });
    }
    Label1 = new QLabel(QStringLiteral("Progress"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setProperty("Tag", QStringLiteral("4750"));
    pb = new QProgressBar(this);
    pb->setObjectName(QStringLiteral("pb"));
    pb->setRange(0, 100);
    pb->setTextVisible(false);

    connect(cmdRead, &QPushButton::clicked, this, [this] { Operate(kReadKey, [this] { cmdRead_Click(); }); });
    connect(cmdWrite, &QPushButton::clicked, this, [this] { Operate(kWriteKey, [this] { cmdWrite_Click(); }); });
    connect(cmdInsert, &QPushButton::clicked, this, [this] { Operate(kInsertKey, [this] { cmdInsert_Click(); }); });
    connect(cmdDefault, &QPushButton::clicked, this, [this] { Operate(kDefaultKey, [this] { cmdDefault_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Operate(kCancelKey, [this] { cmdCancel_Click(); }); });
    connect(cmdClose, &QPushButton::clicked, this, &frmZeroKESTRA::cmdClose_Click);

    Form_Load();
}

bool frmZeroKESTRA::ShowWindow(QWidget* owner) { return ZeroPoints::ShowSingleWindow(g_window, owner); }

frmZeroKESTRA* frmZeroKESTRA::Loaded() { return g_window.data(); }

// Null for anything IsSlot rejects.
QWidget* frmZeroKESTRA::SlotControl(int slot) {
    return modUserRobot::IsSlot(slot) ? ZeroUD[static_cast<size_t>(slot)] : nullptr;
}

QWidget* frmZeroKESTRA::CloseButton() { return cmdClose; }

// Depends on the MotorTable that LoadRobotFile fills in Form_Load; out-of-range slots count as
// unused.
bool frmZeroKESTRA::SlotUsed(int slot) {
    if (slot < 0 || slot >= modUserRobot::kSlots) return false;
    return modUserRobot::MotorTable[static_cast<size_t>(slot)].MotorUse != 0;
}

void frmZeroKESTRA::Form_Load() {
    // Every pose byte is 100 except slots 1..3 and their counterparts 19..21. Read writes these
    // pose bytes, and the three direction bytes below, into controller memory.
    DefaultPose.fill(100);
    DefaultPose[1] = DefaultPose[19] = 76;
    DefaultPose[2] = DefaultPose[20] = 145;
    DefaultPose[3] = DefaultPose[21] = 93;
    DefaultDirBytes = {201, 15, 88};
    modAPI::DisableCloseItem(this);
    modMain::LocalizeForm(this);
    modGeneral::FlatControls(this);
    setWindowTitle(LoadResString(7017));
    const QString form = QLatin1String(kFormName);
    // The order matters: the robot file comes first, then the motor controls and buttons, which
    // work from the picture's geometry, then ArrangeAroundPicture. Only then is the window size
    // fixed.
    modUserRobot::LoadRobotFile(modUserRobot::kBuiltInRobotFile, form);
    modUserRobot::PlaceMotorControls(form);
    PlaceButtons();
    modUserRobot::ArrangeAroundPicture(form);
    setFixedSize(size());
    SetProgress(0);
}

void frmZeroKESTRA::PlaceButtons() {
    constexpr int kPanelWidth = 140;
    // Right-aligns the 140-pixel panel 20 pixels inside the picture: a 600-wide picture gives left
    // = x + 440. A picture narrower than 160 puts it at the picture's left edge.
    const int left = Image1->x() + std::max(0, Image1->width() - kPanelWidth - 20);
    int top = Image1->y() + 22;
    // Relative to the picture top, the five buttons start at 22, 52, 82, 112 and 142. The nudge
    // rows follow at 188, 216 and 244, then the label at 292 and the bar at 312.
    for (QPushButton* b : {cmdRead, cmdWrite, cmdInsert, cmdDefault, cmdCancel}) {
        b->setGeometry(left, top, kPanelWidth, 26);
        top += 30;
    }
    top += 16;
    for (size_t k = 0; k < cmdUP.size(); ++k) {
        // Each nudge button is 68 pixels wide, with the down button 4 pixels right of the up
        // button.
        cmdUP[k]->setGeometry(left, top, kPanelWidth / 2 - 2, 24);
        cmdDown[k]->setGeometry(left + kPanelWidth / 2 + 2, top, kPanelWidth / 2 - 2, 24);
        top += 28;
    }
    top += 20;
    Label1->setGeometry(left, top, kPanelWidth, 18);
    pb->setGeometry(left, top + 20, kPanelWidth, 14);
    // Where the robot table puts it for a picture of the window's own size;
    // ArrangeAroundPicture moves it to the corner of the picture shown.
    cmdClose->setGeometry(Image1->x() + Image1->width() - 90, Image1->y() + Image1->height() - 32, 80, 24);
}

// ---- Read ------------------------------------------------------------------------

void frmZeroKESTRA::cmdRead_Click() {
    {
        const ZeroPoints::Operation op(running_);
        if (!op) return;
        // On failure CommError still holds the failing step's code.
        if (!ReadSteps()) {
            // The code of the step that failed, shown before the box closes
            // the link.
            vxIO::ShowCommError(vxIO::CommError);
        }
    }
    AfterOperation();
}

// Returns false at the first failed call, with CommError set. Progress moves 1, 5, 10, 15, 16, 17
// + i, 41, 42 + i, 66 + k, 69 + i, 96 and 100.
bool frmZeroKESTRA::ReadSteps() {
    vxIO::OpenComm();
    if (Failed()) return false;
    vxIO::StopProgram();
    if (Failed()) return false;
    SetProgress(1);
    modMain::Delay(100);
    // Always reads position blocks 0..2, whatever slots are used.
    for (int k = 0; k < 3; ++k) {
        if (k == 1) SetProgress(5);
        if (k == 2) SetProgress(10);
        ZeroPoints::ReadPositionBlock(k, ServoPos.data(), ServoPos.size());
        if (Failed()) return false;
        ZeroPoints::Yield();
    }
    SetProgress(15);
    vxIO::WriteMemory(ZeroPoints::kControlAddress, ZeroPoints::kControlHold);
    if (Failed()) return false;
    SetProgress(16);
    for (int16_t i = 0; i < modUserRobot::kSlots; ++i) {
        const uint8_t position = ServoPos[static_cast<size_t>(i)];
        // Unused slots and rejected positions get no position and stay off at this step.
        if (SlotUsed(i) && ZeroPoints::UsablePosition(position)) {
            vxIO::WriteMemory(ZeroPoints::kPositionAddress + i, position);
            if (Failed()) return false;
            vxIO::SetMotorOn(i, true);
            if (Failed()) return false;
        }
        SetProgress(17 + i);
        ZeroPoints::Yield();
    }
    vxIO::WriteMemory(ZeroPoints::kControlAddress, ZeroPoints::kControlRun);
    if (Failed()) return false;
    SetProgress(41);
    for (int i = 0; i < modUserRobot::kSlots; ++i) {
        if (!SlotUsed(i)) continue;
        const uint8_t zeroByte = vxIO::ReadMemory(ZeroPoints::kZeroAddress + i);
        if (Failed()) return false;
        const int16_t value = ZeroPoints::ByteToValue(zeroByte);
        SetBoxValue(ZeroUD[static_cast<size_t>(i)], value);
        ZeroDefault[static_cast<size_t>(i)] = static_cast<uint8_t>(value);
        SetProgress(42 + i);
        ZeroPoints::Yield();
    }
    // The direction bytes written are the fixed ones from Form_Load, not ones read from the
    // controller.
    for (int k = 0; k < 3; ++k) {
        vxIO::WriteMemory(ZeroPoints::kDirectionAddress + k, DefaultDirBytes[static_cast<size_t>(k)]);
        if (Failed()) return false;
        SetProgress(66 + k);
        ZeroPoints::Yield();
    }
    for (int i = 0; i < modUserRobot::kSlots; ++i) {
        if (!SlotUsed(i)) continue;
        vxIO::WriteMemory(ZeroPoints::kPoseAddress + i, DefaultPose[static_cast<size_t>(i)]);
        if (Failed()) return false;
        SetProgress(69 + i);
        ZeroPoints::Yield();
    }
    // Every slot on, in one go.
    for (int16_t i = 0; i < modUserRobot::kSlots; ++i) {
        vxIO::SetMotorOn(i, true);
        if (Failed()) return false;
    }
    SetProgress(96);
    // Boxes of unused slots stay disabled.
    for (int i = 0; i < modUserRobot::kSlots; ++i)
        if (SlotUsed(i)) ZeroUD[static_cast<size_t>(i)]->setEnabled(true);
    EnableButtons(true);
    // Set only after every step; a failed Read leaves ReadDone as it was.
    ReadDone = true;
    SetProgress(100);
    return true;
}

// ---- Write -------------------------------------------------------------------------

void frmZeroKESTRA::cmdWrite_Click() {
    {
        const ZeroPoints::Operation op(running_);
        // Only values that a completed Read put into the boxes are stored.
        if (!op || !ReadDone) return;
        // Each used slot is written to memory, then EEPROM. ZeroDefault takes the value only after
        // both succeed, so Default and Cancel go back to what was last stored.
        for (int i = 0; i < modUserRobot::kSlots; ++i) {
            if (SlotUsed(i)) {
                const int16_t value = BoxValue(ZeroUD[static_cast<size_t>(i)]);
                const uint8_t zeroByte = ZeroPoints::ValueToByte(value);
                vxIO::WriteMemory(ZeroPoints::kZeroAddress + i, zeroByte);
                // The first failure stops the loop; later slots keep their old stored values.
                if (Failed()) break;
                vxIO::WriteEeprom(ZeroPoints::kZeroEeprom + i, zeroByte);
                if (Failed()) break;
                ZeroDefault[static_cast<size_t>(i)] = static_cast<uint8_t>(value);
                modMain::Delay(100);
            }
            // Progress counts every slot, used or not: (i + 1) * 100 / kSlots.
            SetProgress(static_cast<float>((i + 1) * 100 / modUserRobot::kSlots));
        }
        // CommError is still set after a break, so the failure is shown once.
        if (Failed()) vxIO::ShowCommError(vxIO::CommError);
    }
    AfterOperation();
}

// ---- Live changes and nudges -------------------------------------------------------

void frmZeroKESTRA::ZeroUD_ValueChanged(int index) {
    // Only ReadDone gates live writes here; before a Read and after Cancel, changes go nowhere.
    if (index < 0 || index >= modUserRobot::kSlots || !ReadDone) return;
    vxServoUpDown* box = ZeroUD[static_cast<size_t>(index)];
    if (ZeroPoints::HoldToRange(box)) return;
    WriteLive(index);
}

bool frmZeroKESTRA::WriteLiveNow(int index) {
    // A change taken while the window took live changes is written also
    // when it had to wait past Cancel (Cancel's own values go back that
    // way): the box shows it.
    if (index < 0 || index >= modUserRobot::kSlots) return true;
    const vxIO::Exchange exchange;
    if (!exchange) return true;
    // This window leaves a failed live write unreported; the queue tries it
    // again once the line is quiet.
    vxIO::WriteMemory(ZeroPoints::kZeroAddress + index,
                      ZeroPoints::ValueToByte(BoxValue(ZeroUD[static_cast<size_t>(index)])));
    return vxIO::CommError == 0;
}

// Shifts each slot of kPairs[pair] by step; a pair outside 0..2 does nothing.
void frmZeroKESTRA::Nudge(int pair, int16_t step) {
    if (pair < 0 || pair >= 3) return;
    {
        const ZeroPoints::Operation op(running_);
        if (!op) return;
        for (int slot : kPairs[static_cast<size_t>(pair)]) {
            vxServoUpDown* box = ZeroUD[static_cast<size_t>(slot)];
            SetBoxValue(box, static_cast<int16_t>(BoxValue(box) + step));
        }
    }
    AfterOperation();
}

void frmZeroKESTRA::cmdUP_Click(int index) { Nudge(index, 1); }
void frmZeroKESTRA::cmdDown_Click(int index) { Nudge(index, -1); }

// ---- Insert, Default, Cancel, Close --------------------------------------------------

void frmZeroKESTRA::cmdInsert_Click() {
    {
        const ZeroPoints::Operation op(running_);
        if (!op) return;
        // Every slot's box goes into the lines, including unused slots, with 4 passed along and no
        // line break appended.
        std::array<int16_t, modUserRobot::kSlots> values{};
        for (size_t i = 0; i < values.size(); ++i) values[i] = BoxValue(ZeroUD[i]);
        modApp::InsertIntoActiveDocument(ZeroPoints::ZeroLines(values), 4);
    }
    AfterOperation();
}

void frmZeroKESTRA::cmdDefault_Click() {
    {
        const ZeroPoints::Operation op(running_);
        if (!op) return;
        for (int i = 0; i < modUserRobot::kSlots; ++i) {
            // Unused slots are skipped, progress included.
            if (!SlotUsed(i)) continue;
            SetBoxValue(ZeroUD[static_cast<size_t>(i)], ZeroDefault[static_cast<size_t>(i)]);
            SetProgress(static_cast<float>((i + 1) * 100 / modUserRobot::kSlots));
            ZeroPoints::Yield();
        }
    }
    AfterOperation();
}

void frmZeroKESTRA::cmdCancel_Click() {
    {
        const ZeroPoints::Operation op(running_);
        if (!op) return;
        // The values read go back into the boxes and, while ReadDone still
        // holds, into the controller's working copy.
        for (int i = 0; i < modUserRobot::kSlots; ++i) {
            if (!SlotUsed(i)) continue;
            vxServoUpDown* box = ZeroUD[static_cast<size_t>(i)];
            SetBoxValue(box, ZeroDefault[static_cast<size_t>(i)]);
            box->setEnabled(false);
        }
        // Cleared last: from here on ZeroUD_ValueChanged ignores box changes until the next Read.
        ReadDone = false;
        EnableButtons(false);
    }
    AfterOperation();
}
