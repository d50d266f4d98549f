// What the program knows of the robot controllers: the cells of their
// memory and EEPROM, the command bytes of the serial link, the servo groups
// and what each controller type and model has.  The compiler, the link and
// the motion windows all read them here, so a number stands here once and
// a new model or command is one row or one name.  Public: the program
// includes it; standard C++ only.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

#include "Commands.h"

namespace qvv2::controller {

// ---- Working memory --------------------------------------------------------
//
// Addresses of the controller's working memory, which the link reads and
// writes with the model's memory commands and a program writes with POKE.
// A cell marked "+ servo" is the first of one byte per servo 0..31.

// The action number the built-in routine runs: GOTO AUTO clears it, ACTION n
// sets it to 50 + n.
inline constexpr int32_t kActionNumberMemory = 64;
// + servo: the servo's position as the controller reports it (the position
// table of model 2); the humanoid zero-point window puts its default pose
// here.
inline constexpr int32_t kServoPositionMemory = 768;
// + servo: the position the servo is to take (FASTSERVO writes it; a
// position read back is written here before its servo is switched on).
inline constexpr int32_t kServoTargetMemory = 800;
// + servo: the zero byte, the signed offset (zero value - 100) as a byte
// (OFFSET writes it; the zero-point windows' working copy).
inline constexpr int32_t kServoZeroMemory = 832;
// Control byte of the servo positions: kServoControlHold while positions
// read back are written to kServoTargetMemory, kServoControlRun after.
inline constexpr int32_t kServoControlMemory = 960;
inline constexpr uint8_t kServoControlHold = 15;
inline constexpr uint8_t kServoControlRun = 3;
// + k (0..3): direction byte of servos 8k..8k+7, bit j for servo 8k + j.
inline constexpr int32_t kServoDirectionMemory = 1255;
// The firmware's checksum word, high byte first, on a controller that
// identifies itself as kChecksumControllerId.
inline constexpr int32_t kChecksumHighMemory = 1266;
inline constexpr int32_t kChecksumLowMemory = 1267;
inline constexpr uint8_t kChecksumControllerId = 2;
// Code address of the routine built into the controller types that have one
// (TypeFacts::builtInRoutine), reached by GOTO AUTO and ACTION.
inline constexpr int32_t kBuiltInRoutine = 10024;

// Model 1, which addresses its memory with one byte: the cells of the direct
// run's speed equalisation and of FASTSERVO.
inline constexpr int32_t kModel1StatusMemory = 47;       // status byte
inline constexpr uint8_t kModel1PositionsCurrent = 64;   // status bit: the positions below are current
inline constexpr int32_t kModel1SpeedMemory = 88;        // + servo 0..5: speed of the next move
inline constexpr int32_t kModel1PositionMemory = 116;    // + servo 0..5: position

// ---- EEPROM --------------------------------------------------------------------

// 8 bytes: name bytes 8..15 of a long program name (the fast download
// writes them; the information read-out reads them back).
inline constexpr int32_t kProgramNameEeprom = 0;
// + k (0..3): stored direction byte, laid out as kServoDirectionMemory.
inline constexpr int32_t kServoDirectionEeprom = 4016;
// + servo: stored zero byte.
inline constexpr int32_t kServoZeroEeprom = 4064;

// ---- Command bytes of the serial link ----------------------------------------
//
// The host sends a command byte, then its operands; the controller echoes
// every byte, and answers a lone 0 with its next reply byte.  The memory
// commands differ by model (ModelFacts::readMemory, writeMemory) and each
// readable servo group has a command of its own (kServoGroups).
enum LinkByte : uint8_t {
    LINK_IDENTIFY = 0xF0,        // then six identification bytes
    LINK_READ_PROGRAM = 0xF2,    // low, high: one byte of the program area
    LINK_STEP = 0xF3,            // run one instruction of the program
    LINK_STEP_DONE = 0xAA,       // the reply once the step is done
    LINK_READ_MEMORY_1 = 0xF5,   // low: one byte of memory (one-byte addresses)
    LINK_WRITE_MEMORY_1 = 0xF6,  // low, value
    LINK_READ_MEMORY_2 = 0xF7,   // low, high: one byte of memory
    LINK_WRITE_MEMORY_2 = 0xF8,  // low, high, value
    LINK_STOP = 0xFA,            // stop the running program
    LINK_RUN = 0xFB,             // run the program
    LINK_RESET = 0xFC,           // reset the controller
    LINK_SET_OUTPUT = 0xFE,      // level (0 or 1), port
    LINK_DIRECT_LINE = 0xEE,     // announces a line run directly (controller type 5)
    LINK_OUTPUT_LEVEL = 0xE3,    // port, level: sets an output (controller type 5)
    LINK_MOVE_SERVO = 0xE6,      // servo, position
    LINK_SERVO_ON = 0xE7,        // servo
    LINK_SERVO_OFF = 0xE8,       // servo
    LINK_READ_SERVO = 0xD2,      // servo: its current position
    LINK_READ_EEPROM = 0xB3,     // low, high: one EEPROM byte
    LINK_WRITE_EEPROM = 0xB4,    // LINK_EEPROM_KEY, low, high, value, value
    LINK_EEPROM_KEY = 0x4B,
    LINK_ENTER_DOWNLOAD = 0xED,  // length low, high at the download speed, then the blocks
    // The fast download's blocks: the host asks, the controller answers.
    LINK_BLOCK_REQUEST = 0x3F,   // "?"
    LINK_BLOCK_SEND = 0x21,      // "!": send the next block
    LINK_BLOCKS_DONE = 0x45,     // "E": no more blocks wanted
};

// ---- Servo groups --------------------------------------------------------------
//
// A group word (G6A .. G32) names a run of servos.  The groups of six (A to
// E) and of eight (A to D) are also what the controller reports in one
// reply, each with a read command of its own.
struct ServoGroup {
    int16_t word;         // the group word, by its command number
    uint8_t firstMotor;
    uint8_t motors;
    uint8_t readCommand;  // the link command that reads the group's positions; 0: none
};

inline constexpr ServoGroup kServoGroups[] = {
    {CMD_G6A, 0, 6, 0xD7},  {CMD_G6B, 6, 6, 0xD8}, {CMD_G6C, 12, 6, 0xD9}, {CMD_G6D, 18, 6, 0xDA},
    {CMD_G6E, 24, 6, 0xDB}, {CMD_G8A, 0, 8, 0xD3}, {CMD_G8B, 8, 8, 0xD4},  {CMD_G8C, 16, 8, 0xD5},
    {CMD_G8D, 24, 8, 0xD6}, {CMD_G12, 0, 12, 0},   {CMD_G16, 0, 16, 0},    {CMD_G24, 0, 24, 0},
    {CMD_G32, 0, 32, 0},
};

// The group of a group word; nullptr for any other command.
constexpr const ServoGroup* FindServoGroup(int16_t word) {
    for (const ServoGroup& g : kServoGroups)
        if (g.word == word) return &g;
    return nullptr;
}

// The group of `motors` servos that starts at `firstMotor`; nullptr when
// there is none.
constexpr const ServoGroup* FindServoGroup(int firstMotor, int motors) {
    for (const ServoGroup& g : kServoGroups)
        if (g.firstMotor == firstMotor && g.motors == motors) return &g;
    return nullptr;
}

// ---- Rows by name ------------------------------------------------------------------
//
// The rows of the type and model tables name each field through a setter
// (TypeFacts{}.DebugWindow(true) ..., ModelFacts{}.Servos(32) ...), which
// returns a copy with that field set and its bit added to statedFields.  A
// row states every field once: the rules below fail the build on a row that
// leaves one out or states one twice (the last value would win unseen).  A
// row made from another (Like) takes the other's values and may state each
// field once more, to change it.
template <typename Row>
struct NamedFields {
    uint32_t statedFields = 0;     // the fields given through a setter
    uint32_t restatedFields = 0;   // those given a second time in the same row
    uint32_t inheritedFields = 0;  // those taken from the row this one is Like(), not yet changed

    // A row with the values of `base`, each of which it may change once.
    static constexpr Row Like(const Row& base) {
        Row row = base;
        row.restatedFields = 0;
        row.inheritedFields = base.statedFields;
        return row;
    }

    // A copy with the field of `bit` marked as stated, for the setter to set.
    // Defined before the setters that call it: clang evaluates a constexpr
    // row only with what the class has declared and defined above the call.
    constexpr Row Stating(uint32_t bit) const {
        Row row = static_cast<const Row&>(*this);
        row.restatedFields |= statedFields & bit & ~inheritedFields;
        row.inheritedFields &= ~bit;
        row.statedFields |= bit;
        return row;
    }

    // A copy with one field set and marked as stated.
    template <typename T>
    constexpr Row With(T Row::*field, T value, uint32_t bit) const {
        Row row = Stating(bit);
        row.*field = value;
        return row;
    }
};

// Rules every row of a table keeps.
template <typename Row>
constexpr bool StatesEveryField(const Row& row) { return row.statedFields == Row::kEveryField; }
template <typename Row>
constexpr bool StatesEachFieldOnce(const Row& row) { return row.restatedFields == 0; }

// A list of rules a row keeps, each a constexpr function of the row.
template <auto... Rule>
struct RowRules {
    template <typename Row>
    static constexpr bool KeptBy(const Row& row) { return (Rule(row) && ...); }
};

// The row at `index` of `Rows`, or `Rows` itself when it is a single row.
template <typename Table>
constexpr const auto& RowAt(const Table& rows, int index) {
    if constexpr (std::is_array_v<Table>)
        return rows[index];
    else
        return rows;
}

// Instantiated once per row and rule when the program is built: a rule that a
// row breaks fails the build here, and the compiler's "required from" line
// names the table, the row's index in it (model n is kModels[n - 1]) and the
// rule, as CheckedRow<qvv2::controller::kModels, 1, ...ServosFitTheSlots>.
template <const auto& Rows, int Index, auto Rule>
struct CheckedRow {
    static_assert(Rule(RowAt(Rows, Index)), "a row breaks a rule: CheckedRow<table, index, rule> above names them");
    static constexpr bool checked = true;
};

template <const auto& Rows, int Index, auto... Rule>
constexpr bool CheckRow(RowRules<Rule...>) {
    return (CheckedRow<Rows, Index, Rule>::checked && ...);
}

template <const auto& Rows, typename Rules, int... Index>
constexpr bool CheckRowsAt(std::integer_sequence<int, Index...>) {
    return (CheckRow<Rows, Index>(Rules{}) && ...);
}

// Every row of the table (or the single row) `Rows` against `Rules`.
template <const auto& Rows, typename Rules>
constexpr bool CheckRows() {
    using Table = std::remove_reference_t<decltype(Rows)>;
    if constexpr (std::is_array_v<Table>)
        return CheckRowsAt<Rows, Rules>(std::make_integer_sequence<int, std::extent_v<Table>>{});
    else
        return CheckRow<Rows, 0>(Rules{});
}

// ---- Controller types ------------------------------------------------------------
//
// What a controller type (modMain::ControllerType, the compiler's Con_Type)
// has.  A type outside the table has none of it.
enum TypeField : uint32_t {
    kTypeBuiltInRoutine = 1u << 0,
    kTypeHumanoidWindows = 1u << 1,
    kTypeServoWindow = 1u << 2,
    kTypeFirmwareCheck = 1u << 3,
    kTypeFastDownload = 1u << 4,
    kTypeDebugWindow = 1u << 5,
    kTypeMotorFlagBits = 1u << 6,
    kTypeSmallLineRun = 1u << 7,
};

struct TypeFacts : NamedFields<TypeFacts> {
    static constexpr uint32_t kEveryField = (1u << 8) - 1;

    bool builtInRoutine = false;   // GOTO AUTO and ACTION reach the routine at kBuiltInRoutine
    bool humanoidWindows = false;  // the humanoid motion window's menu item and the humanoid zero-point window
    bool servoWindow = false;      // the 32-servo motion window
    bool firmwareCheck = false;    // the download window checks the firmware before a download
    bool fastDownload = false;     // the fast download
    bool debugWindow = false;      // the debug window
    bool motorFlagBits = false;    // servos are switched through memory bits (ModelFacts::motorFlagMemory), else by command
    bool smallLineRun = false;     // a line runs directly as on a small controller (see below)

    // clang-format off
    constexpr TypeFacts BuiltInRoutine(bool v) const { return With(&TypeFacts::builtInRoutine, v, kTypeBuiltInRoutine); }
    constexpr TypeFacts HumanoidWindows(bool v) const { return With(&TypeFacts::humanoidWindows, v, kTypeHumanoidWindows); }
    constexpr TypeFacts ServoWindow(bool v) const { return With(&TypeFacts::servoWindow, v, kTypeServoWindow); }
    constexpr TypeFacts FirmwareCheck(bool v) const { return With(&TypeFacts::firmwareCheck, v, kTypeFirmwareCheck); }
    constexpr TypeFacts FastDownload(bool v) const { return With(&TypeFacts::fastDownload, v, kTypeFastDownload); }
    constexpr TypeFacts DebugWindow(bool v) const { return With(&TypeFacts::debugWindow, v, kTypeDebugWindow); }
    constexpr TypeFacts MotorFlagBits(bool v) const { return With(&TypeFacts::motorFlagBits, v, kTypeMotorFlagBits); }
    constexpr TypeFacts SmallLineRun(bool v) const { return With(&TypeFacts::smallLineRun, v, kTypeSmallLineRun); }
    // clang-format on
};

// The rules every type row keeps.
using TypeRowRules = RowRules<StatesEveryField<TypeFacts>, StatesEachFieldOnce<TypeFacts>>;

// clang-format off
inline constexpr TypeFacts kTypes[] = {
    /* 0 */ TypeFacts{}.BuiltInRoutine(false).HumanoidWindows(false).ServoWindow(false).FirmwareCheck(false)
                       .FastDownload(false).DebugWindow(true).MotorFlagBits(false).SmallLineRun(false),
    /* 1 */ TypeFacts{}.BuiltInRoutine(false).HumanoidWindows(false).ServoWindow(false).FirmwareCheck(false)
                       .FastDownload(false).DebugWindow(false).MotorFlagBits(true).SmallLineRun(false),
    /* 2 */ TypeFacts{}.BuiltInRoutine(false).HumanoidWindows(false).ServoWindow(false).FirmwareCheck(false)
                       .FastDownload(false).DebugWindow(false).MotorFlagBits(true).SmallLineRun(false),
    /* 3 */ TypeFacts{}.BuiltInRoutine(false).HumanoidWindows(false).ServoWindow(true).FirmwareCheck(true)
                       .FastDownload(false).DebugWindow(true).MotorFlagBits(false).SmallLineRun(false),
    /* 4 */ TypeFacts{}.BuiltInRoutine(true).HumanoidWindows(true).ServoWindow(true).FirmwareCheck(true)
                       .FastDownload(false).DebugWindow(true).MotorFlagBits(false).SmallLineRun(false),
    /* 5 */ TypeFacts{}.BuiltInRoutine(false).HumanoidWindows(false).ServoWindow(false).FirmwareCheck(false)
                       .FastDownload(false).DebugWindow(false).MotorFlagBits(false).SmallLineRun(true),
    /* 6 */ TypeFacts{}.BuiltInRoutine(false).HumanoidWindows(false).ServoWindow(false).FirmwareCheck(false)
                       .FastDownload(false).DebugWindow(false).MotorFlagBits(false).SmallLineRun(false),
    /* 7 */ TypeFacts{}.BuiltInRoutine(false).HumanoidWindows(false).ServoWindow(true).FirmwareCheck(true)
                       .FastDownload(true).DebugWindow(true).MotorFlagBits(false).SmallLineRun(false),
    /* 8 */ TypeFacts{}.BuiltInRoutine(true).HumanoidWindows(true).ServoWindow(true).FirmwareCheck(true)
                       .FastDownload(true).DebugWindow(true).MotorFlagBits(false).SmallLineRun(false),
    /* 9 */ TypeFacts{}.BuiltInRoutine(true).HumanoidWindows(true).ServoWindow(true).FirmwareCheck(true)
                       .FastDownload(true).DebugWindow(false).MotorFlagBits(false).SmallLineRun(false),
};
// clang-format on
static_assert(CheckRows<kTypes, TypeRowRules>());
inline constexpr TypeFacts kNoType{};

constexpr const TypeFacts& TypeOf(int type) {
    return type >= 0 && type < static_cast<int>(sizeof kTypes / sizeof kTypes[0]) ? kTypes[type] : kNoType;
}

// The direct run of a line on a small controller (TypeFacts::smallLineRun):
// the whole program is compiled, OPEN and CLOSE set two outputs, and
// outputs 0..kSmallHighestOutput and servos 0..kSmallHighestServo are driven
// (a block's other servos are left alone).
inline constexpr int16_t kSmallHighestOutput = 6;
inline constexpr int16_t kSmallHighestServo = 3;
// OPEN sets the first output and clears the second; CLOSE the other way round.
// The compiled OPEN and CLOSE of the models with two-byte addresses use the
// same two (ModelFacts::openCloseOutputs).
inline constexpr uint8_t kSmallOpenCloseOutputs[2] = {10, 11};

// ---- Servos ----------------------------------------------------------------------
//
// The controller's memory and EEPROM hold a cell per servo 0..kServoSlots - 1
// (the "+ servo" cells above, four direction bytes of eight servos): the
// most servos any model has, and the bound of every servo table.
inline constexpr int kServoSlots = 32;
inline constexpr int kDirectionBytes = kServoSlots / 8;
// The servos 0..kHumanoidServos - 1 of the four groups G6A to G6D: the
// humanoid robot's, which the windows made for it (the humanoid zero-point
// and group servo windows) show, and the ZERO and DIR lines those windows
// insert.
inline constexpr int kHumanoidServos = 24;

// ---- Controller models ---------------------------------------------------------
//
// What a controller model (modMain::ControllerID, the compiler's Con_ID)
// has, for the models 1 to kModelCount.  A row names each of its fields
// (ModelFacts{}.ReadMemory(...).Servos(...) ...), states every one of them
// once, and is checked against the rules below when the program is built.
inline constexpr int32_t kNoLimit = std::numeric_limits<int32_t>::max();
inline constexpr int32_t kNone = -1;

// How the debug window learns that its single step is done.
enum class StepReply : uint8_t {
    None,          // the step is sent and nothing is read back
    ParallelPort,  // wait while the parallel port's status says busy, then read its byte
    Serial,        // ask with a lone 0 on the serial link and read the reply byte
};

// One bit per field of ModelFacts: a row's setters collect them, and a row
// that leaves one out or states one twice does not build.
enum ModelField : uint32_t {
    kFieldReadMemory = 1u << 0,
    kFieldWriteMemory = 1u << 1,
    kFieldTwoByteAddress = 1u << 2,
    kFieldPositionMemory = 1u << 3,
    kFieldMotorFlagMemory = 1u << 4,
    kFieldMotorFlagMemory2 = 1u << 5,
    kFieldServoTargets = 1u << 6,
    kFieldHighestOutput = 1u << 7,
    kFieldHighestServo = 1u << 8,
    kFieldEqualisedBlocks = 1u << 9,
    kFieldGroupCommands = 1u << 10,
    kFieldProgramCounterLow = 1u << 11,
    kFieldProgramCounterHigh = 1u << 12,
    kFieldVariableMemory = 1u << 13,
    kFieldVariableOffset = 1u << 14,
    kFieldStepReply = 1u << 15,
    kFieldServos = 1u << 16,
    kFieldRawMotorLimit = 1u << 17,
    kFieldSmartMotorOperand = 1u << 18,
    kFieldRawSpeed = 1u << 19,
    kFieldFastServoSingle = 1u << 20,
    kFieldOpenCloseOutputs = 1u << 21,
    kFieldOpenCloseDelay = 1u << 22,
    kFieldDeviceWord = 1u << 23,
    kFieldDeviceType = 1u << 24,
};

struct ModelFacts : NamedFields<ModelFacts> {
    static constexpr uint32_t kEveryField = (1u << 25) - 1;

    uint8_t readMemory = 0;         // command that reads a byte of memory
    uint8_t writeMemory = 0;        // command that writes one
    bool twoByteAddress = false;    // memory addresses go low, high; else low alone (also PEEK's and POKE's address operand)
    int32_t positionMemory = kNone;    // + servo: servo positions (vxIO::ReadMotorPos)
    int32_t motorFlagMemory = kNone;   // + servo / 8: motor-enable bits, bit servo % 8
    int32_t motorFlagMemory2 = kNone;  // a second block of them that also counts; kNone
    bool servoTargets = false;         // keeps kServoTargetMemory (FASTSERVO's group form)
    // The direct run of a line: the highest output and servo it drives, and
    // whether a block runs as six servos whose speeds make them arrive
    // together (else each servo of the group moves).
    int32_t highestOutput = kNone;
    int32_t highestServo = kNone;
    bool equalisedBlocks = false;
    bool groupCommands = false;  // the direct run of MOVE group lines and the capture into a MOVE line
    // The debug window: the program counter's two bytes and the variables'
    // memory (variable k of the compiler at its position + variableOffset),
    // kNone for a model without them; and how its single step learns that
    // the step is done (a model that reads a reply has the cells above).
    int32_t programCounterLow = kNone;
    int32_t programCounterHigh = kNone;
    int32_t variableMemory = kNone;
    int32_t variableOffset = 0;
    StepReply stepReply = StepReply::None;
    // Servos 0..servos - 1 (at most kServoSlots): the ones the 32-servo
    // zero-point window shows, the direct run moves and the servo keys of the
    // main window reach (those at most kHumanoidServos); in the code the
    // compiler writes, the motors a statement names (HighestMotor below).
    int32_t servos = 0;
    // The code the compiler writes for the model.  MOTOR and MOTOROFF take a
    // single motor 0..rawMotorLimit as a raw constant (kNone: as a byte
    // operand); AIMOTOR and AIMOTOROFF take a single motor at all
    // (smartMotorOperand); SPEED takes its value as a raw constant
    // (rawSpeed); FASTSERVO is one motor and a value written to
    // kModel1PositionMemory (fastServoSingle, else the group form where
    // servoTargets holds).
    int32_t rawMotorLimit = kNone;
    bool smartMotorOperand = false;
    bool rawSpeed = false;
    bool fastServoSingle = false;
    // OPEN and CLOSE: the two outputs they set and the delay before and
    // after (a byte operand below 256, else a word).
    uint8_t openCloseOutputs[2] = {0, 0};
    int32_t openCloseDelay = 0;
    // The "'$DEVICE" argument that sets this model up with the controller
    // type deviceType (ModelSetup); nullptr for a model no directive sets.
    const char* deviceWord = nullptr;
    int16_t deviceType = 0;

    // The setters of a row: each returns a copy with one field set.
    // clang-format off
    constexpr ModelFacts ReadMemory(uint8_t v) const { return With(&ModelFacts::readMemory, v, kFieldReadMemory); }
    constexpr ModelFacts WriteMemory(uint8_t v) const { return With(&ModelFacts::writeMemory, v, kFieldWriteMemory); }
    constexpr ModelFacts TwoByteAddress(bool v) const { return With(&ModelFacts::twoByteAddress, v, kFieldTwoByteAddress); }
    constexpr ModelFacts PositionMemory(int32_t v) const { return With(&ModelFacts::positionMemory, v, kFieldPositionMemory); }
    constexpr ModelFacts MotorFlagMemory(int32_t v) const { return With(&ModelFacts::motorFlagMemory, v, kFieldMotorFlagMemory); }
    constexpr ModelFacts MotorFlagMemory2(int32_t v) const { return With(&ModelFacts::motorFlagMemory2, v, kFieldMotorFlagMemory2); }
    constexpr ModelFacts ServoTargets(bool v) const { return With(&ModelFacts::servoTargets, v, kFieldServoTargets); }
    constexpr ModelFacts HighestOutput(int32_t v) const { return With(&ModelFacts::highestOutput, v, kFieldHighestOutput); }
    constexpr ModelFacts HighestServo(int32_t v) const { return With(&ModelFacts::highestServo, v, kFieldHighestServo); }
    constexpr ModelFacts EqualisedBlocks(bool v) const { return With(&ModelFacts::equalisedBlocks, v, kFieldEqualisedBlocks); }
    constexpr ModelFacts GroupCommands(bool v) const { return With(&ModelFacts::groupCommands, v, kFieldGroupCommands); }
    constexpr ModelFacts ProgramCounterLow(int32_t v) const { return With(&ModelFacts::programCounterLow, v, kFieldProgramCounterLow); }
    constexpr ModelFacts ProgramCounterHigh(int32_t v) const { return With(&ModelFacts::programCounterHigh, v, kFieldProgramCounterHigh); }
    constexpr ModelFacts VariableMemory(int32_t v) const { return With(&ModelFacts::variableMemory, v, kFieldVariableMemory); }
    constexpr ModelFacts VariableOffset(int32_t v) const { return With(&ModelFacts::variableOffset, v, kFieldVariableOffset); }
    constexpr ModelFacts Step(StepReply v) const { return With(&ModelFacts::stepReply, v, kFieldStepReply); }
    constexpr ModelFacts Servos(int32_t v) const { return With(&ModelFacts::servos, v, kFieldServos); }
    constexpr ModelFacts RawMotorLimit(int32_t v) const { return With(&ModelFacts::rawMotorLimit, v, kFieldRawMotorLimit); }
    constexpr ModelFacts SmartMotorOperand(bool v) const { return With(&ModelFacts::smartMotorOperand, v, kFieldSmartMotorOperand); }
    constexpr ModelFacts RawSpeed(bool v) const { return With(&ModelFacts::rawSpeed, v, kFieldRawSpeed); }
    constexpr ModelFacts FastServoSingle(bool v) const { return With(&ModelFacts::fastServoSingle, v, kFieldFastServoSingle); }
    constexpr ModelFacts OpenCloseDelay(int32_t v) const { return With(&ModelFacts::openCloseDelay, v, kFieldOpenCloseDelay); }
    constexpr ModelFacts DeviceWord(const char* v) const { return With(&ModelFacts::deviceWord, v, kFieldDeviceWord); }
    constexpr ModelFacts DeviceType(int16_t v) const { return With(&ModelFacts::deviceType, v, kFieldDeviceType); }
    // clang-format on
    constexpr ModelFacts OpenCloseOutputs(uint8_t open, uint8_t close) const {
        ModelFacts m = Stating(kFieldOpenCloseOutputs);
        m.openCloseOutputs[0] = open;
        m.openCloseOutputs[1] = close;
        return m;
    }
};

// ---- The rules every model row keeps ----------------------------------------------
//
// ModelRowRules lists them; each is checked for every row when the program
// is built (CheckedRow names the row and the rule it breaks), and the
// controller map test shows each rule refusing the rows it is there to
// refuse.  Besides these, a row states every field, once.

// 1..kServoSlots servos.
constexpr bool ServosFitTheSlots(const ModelFacts& m) { return m.servos >= 1 && m.servos <= kServoSlots; }
// The direct run drives no servo the model does not have.
constexpr bool DirectRunWithinServos(const ModelFacts& m) {
    return m.highestServo == kNoLimit || m.highestServo < m.servos;
}
// A motor taken as a raw constant is one of the model's servos.
constexpr bool RawMotorsWithinServos(const ModelFacts& m) {
    return m.rawMotorLimit == kNone || (m.rawMotorLimit >= 0 && m.rawMotorLimit < m.servos);
}
// The memory commands are those of the address width.
constexpr bool MemoryCommandsFitTheAddresses(const ModelFacts& m) {
    return m.twoByteAddress
               ? m.readMemory == LINK_READ_MEMORY_2 && m.writeMemory == LINK_WRITE_MEMORY_2
               : m.readMemory == LINK_READ_MEMORY_1 && m.writeMemory == LINK_WRITE_MEMORY_1;
}
// The debug window's cells are there together or not at all, and a step
// that reads a reply has them to read afterwards.
constexpr bool DebugCellsTogether(const ModelFacts& m) {
    const bool counter = m.programCounterLow != kNone;
    return (m.programCounterHigh != kNone) == counter && (m.variableMemory != kNone) == counter &&
           (m.stepReply != StepReply::None) == counter;
}
// OPEN and CLOSE set two different outputs, after a delay that fits a word.
constexpr bool OpenCloseFits(const ModelFacts& m) {
    return m.openCloseOutputs[0] != m.openCloseOutputs[1] && m.openCloseDelay > 0 && m.openCloseDelay <= 65535;
}

// The windows made for 24 servos (the group servo window, the humanoid motion
// and zero-point windows) move and read servos 0..kHumanoidServos - 1 and
// follow no row: a model that can meet them has those servos.  One meets
// them when its controller type opens them, and when a "'$DEVICE" word sets
// it up at all: the humanoid motion window's menu item and key, enabled by
// the start's set-up, open that window whatever the type.
constexpr bool ServoWindowsFitTheServos(const ModelFacts& m) {
    const TypeFacts& type = TypeOf(m.deviceType);
    const bool meetsThem = type.servoWindow || type.humanoidWindows || m.deviceWord != nullptr;
    return !meetsThem || m.servos >= kHumanoidServos;
}

using ModelRowRules =
    RowRules<StatesEveryField<ModelFacts>, StatesEachFieldOnce<ModelFacts>, ServosFitTheSlots, DirectRunWithinServos,
             RawMotorsWithinServos, MemoryCommandsFitTheAddresses, DebugCellsTogether, OpenCloseFits,
             ServoWindowsFitTheServos>;

constexpr bool ModelRowHoldsTogether(const ModelFacts& m) { return ModelRowRules::KeptBy(m); }

// clang-format off
inline constexpr ModelFacts kModels[] = {
    // Model 1: one-byte memory addresses, six servos in the direct run and
    // in FASTSERVO, the debug step's reply on the parallel port.
    ModelFacts{}
        .ReadMemory(LINK_READ_MEMORY_1)
        .WriteMemory(LINK_WRITE_MEMORY_1)
        .TwoByteAddress(false)
        .PositionMemory(110)
        .MotorFlagMemory(41)
        .MotorFlagMemory2(kNone)
        .ServoTargets(false)
        .HighestOutput(11)
        .HighestServo(5)
        .EqualisedBlocks(true)
        .GroupCommands(false)
        .ProgramCounterLow(38)
        .ProgramCounterHigh(39)
        .VariableMemory(48)
        .VariableOffset(-16)
        .Step(StepReply::ParallelPort)
        .Servos(kServoSlots)
        .RawMotorLimit(6)
        .SmartMotorOperand(false)
        .RawSpeed(true)
        .FastServoSingle(true)
        .OpenCloseOutputs(5, 6)
        .OpenCloseDelay(100)
        .DeviceWord(nullptr)
        .DeviceType(0),
    // Model 2: two-byte addresses, 32 servos with targets, the debug step's
    // reply on the serial link; the model every start sets up.
    ModelFacts{}
        .ReadMemory(LINK_READ_MEMORY_2)
        .WriteMemory(LINK_WRITE_MEMORY_2)
        .TwoByteAddress(true)
        .PositionMemory(kServoPositionMemory)
        .MotorFlagMemory(1259)
        .MotorFlagMemory2(1226)
        .ServoTargets(true)
        .HighestOutput(31)
        .HighestServo(31)
        .EqualisedBlocks(false)
        .GroupCommands(true)
        .ProgramCounterLow(3326)
        .ProgramCounterHigh(3327)
        .VariableMemory(320)
        .VariableOffset(256)
        .Step(StepReply::Serial)
        .Servos(kServoSlots)
        .RawMotorLimit(kNone)
        .SmartMotorOperand(true)
        .RawSpeed(false)
        .FastServoSingle(false)
        .OpenCloseOutputs(kSmallOpenCloseOutputs[0], kSmallOpenCloseOutputs[1])
        .OpenCloseDelay(1000)
        .DeviceWord("VX32")
        .DeviceType(8),
    // Model 3: two-byte addresses, 32 servos with targets, no debug cells:
    // its step is sent and nothing is read back.
    ModelFacts{}
        .ReadMemory(LINK_READ_MEMORY_2)
        .WriteMemory(LINK_WRITE_MEMORY_2)
        .TwoByteAddress(true)
        .PositionMemory(96)
        .MotorFlagMemory(310)
        .MotorFlagMemory2(kNone)
        .ServoTargets(true)
        .HighestOutput(kNoLimit)
        .HighestServo(kNoLimit)
        .EqualisedBlocks(false)
        .GroupCommands(false)
        .ProgramCounterLow(kNone)
        .ProgramCounterHigh(kNone)
        .VariableMemory(kNone)
        .VariableOffset(0)
        .Step(StepReply::None)
        .Servos(kServoSlots)
        .RawMotorLimit(kNone)
        .SmartMotorOperand(true)
        .RawSpeed(false)
        .FastServoSingle(false)
        .OpenCloseOutputs(kSmallOpenCloseOutputs[0], kSmallOpenCloseOutputs[1])
        .OpenCloseDelay(1000)
        .DeviceWord(nullptr)
        .DeviceType(0),
};
// clang-format on
inline constexpr int kModelCount = static_cast<int>(sizeof kModels / sizeof kModels[0]);
// A model number the table does not hold.
inline constexpr int kNoSuchModel = kModelCount + 1;

// Each row keeps every rule, or the build fails here.
static_assert(CheckRows<kModels, ModelRowRules>());

// The model of number `id`; nullptr outside 1..kModelCount.
constexpr const ModelFacts* FindModel(int id) {
    return id >= 1 && id <= kModelCount ? &kModels[id - 1] : nullptr;
}

// The model the link works with for `id`: 0 and any number outside the
// table work like model 1.
constexpr const ModelFacts& LinkModel(int id) {
    const ModelFacts* model = FindModel(id);
    return model ? *model : kModels[0];
}

// The code the compiler writes for a model outside the table: model 3's
// (two-byte addresses), without FASTSERVO's targets, the direct run and the
// servo cells of any one model.
// clang-format off
inline constexpr ModelFacts kOtherCompiledModel = ModelFacts::Like(kModels[2])
    .PositionMemory(kNone)
    .MotorFlagMemory(kNone)
    .ServoTargets(false)
    .HighestOutput(kNone)
    .HighestServo(kNone);
// clang-format on
static_assert(CheckRows<kOtherCompiledModel, ModelRowRules>());

// The model the compiler writes code for when Con_ID is `id`.
constexpr const ModelFacts& CompiledModel(int id) {
    const ModelFacts* model = FindModel(id);
    return model ? *model : kOtherCompiledModel;
}

// The highest motor number the compiler takes as a constant for a model (a
// single motor of MOTOR, MOTOROFF, AIMOTOR, AIMOTOROFF, MOTORIN and
// AIMOTORIN): a model with every slot takes any number its operand holds,
// as the 32-servo controllers always have; one with fewer servos, its own.
// A group word or a value list reaches the model's servos alone.
constexpr int32_t HighestMotor(const ModelFacts& m) { return m.servos < kServoSlots ? m.servos - 1 : kNoLimit; }

// The model that the "'$DEVICE" argument `word` sets up; 0 for none.
inline int ModelOfDeviceWord(const std::string& word) {
    for (int id = 1; id <= kModelCount; ++id)
        if (kModels[id - 1].deviceWord && word == kModels[id - 1].deviceWord) return id;
    return 0;
}

// The length of the shortest "'$DEVICE" word of `rows` (0 when none has
// one): the directive reads no line too short to hold its prefix and such a
// word.
template <typename Table>
constexpr int ShortestDeviceWord(const Table& rows) {
    int shortest = 0;
    for (const ModelFacts& m : rows) {
        if (!m.deviceWord) continue;
        int length = 0;
        while (m.deviceWord[length]) ++length;
        if (shortest == 0 || length < shortest) shortest = length;
    }
    return shortest;
}
inline constexpr int kShortestDeviceWord = ShortestDeviceWord(kModels);

// ---- The model the program sets up ---------------------------------------------

// Every start sets this type and model up on the serial port (the model
// menu's item); the "'$DEVICE" directive sets up the model of its word.
inline constexpr int16_t kSetUpModel = 2;
inline constexpr int16_t kSetUpType = kModels[kSetUpModel - 1].deviceType;

}  // namespace qvv2::controller
