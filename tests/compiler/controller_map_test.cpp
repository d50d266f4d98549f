// The controller map's rows: what every model states holds together (and
// the build's rules refuse each broken row they are there for), the
// "'$DEVICE" words find their rows, a Con_ID outside the table compiles as
// the models with two-byte addresses do, and the motors a row's servos
// bound.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "ControllerMap.h"

namespace map = qvv2::controller;

namespace {

TEST(ControllerMap, EveryModelRowHoldsTogether) {
    std::set<std::string> words;
    for (int id = 1; id <= map::kModelCount; ++id) {
        SCOPED_TRACE("model " + std::to_string(id));
        const map::ModelFacts& m = *map::FindModel(id);
        EXPECT_GE(m.servos, 1);
        EXPECT_LE(m.servos, map::kServoSlots);
        // The direct run drives no servo the model does not have.
        if (m.highestServo != map::kNoLimit) {
            EXPECT_LT(m.highestServo, m.servos);
        }
        EXPECT_NE(m.openCloseOutputs[0], m.openCloseOutputs[1]);
        EXPECT_GT(m.openCloseDelay, 0);
        EXPECT_LE(m.openCloseDelay, 65535);
        EXPECT_EQ(m.readMemory == map::LINK_READ_MEMORY_2, m.twoByteAddress);
        if (m.deviceWord) {
            EXPECT_TRUE(words.insert(m.deviceWord).second) << m.deviceWord << " names two models";
            EXPECT_EQ(map::ModelOfDeviceWord(m.deviceWord), id);
            // The type it is set up with is one the program knows.
            EXPECT_GE(m.deviceType, 0);
            EXPECT_LT(m.deviceType, static_cast<int>(sizeof map::kTypes / sizeof map::kTypes[0]));
        }
    }
    EXPECT_EQ(map::FindModel(0), nullptr);
    EXPECT_EQ(map::FindModel(map::kNoSuchModel), nullptr);
}

TEST(ControllerMap, TheStartModelIsTheOneVx32SetsUp) {
    EXPECT_EQ(map::ModelOfDeviceWord("VX32"), map::kSetUpModel);
    EXPECT_EQ(map::FindModel(map::kSetUpModel)->deviceType, map::kSetUpType);
    // The pipeline hands the word over upper-cased and trimmed; anything
    // else names no model.
    for (const char* word : {"", "vx32", "VX3", "VX32 ", "VX21", "VX11"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(map::ModelOfDeviceWord(word), 0);
    }
}

TEST(ControllerMap, AConIdOutsideTheTableCompilesAsTheTwoByteModels) {
    for (const int id : {0, -1, map::kNoSuchModel, 255}) {
        SCOPED_TRACE(id);
        const map::ModelFacts& m = map::CompiledModel(id);
        EXPECT_TRUE(m.twoByteAddress);
        EXPECT_EQ(m.rawMotorLimit, map::kNone);
        EXPECT_EQ(map::HighestMotor(m), map::kNoLimit);
        EXPECT_EQ(m.stepReply, map::StepReply::None);
        EXPECT_TRUE(m.smartMotorOperand);
        EXPECT_FALSE(m.rawSpeed);
        EXPECT_FALSE(m.fastServoSingle);
        EXPECT_FALSE(m.servoTargets);
        EXPECT_EQ(m.openCloseOutputs[0], map::kSmallOpenCloseOutputs[0]);
        EXPECT_EQ(m.openCloseOutputs[1], map::kSmallOpenCloseOutputs[1]);
        EXPECT_EQ(m.openCloseDelay, map::CompiledModel(2).openCloseDelay);
    }
    // The link works with such a number as with model 1.
    EXPECT_EQ(&map::LinkModel(map::kNoSuchModel), map::FindModel(1));
}

// The rules of `Rules` that `row` breaks, in the list's order.
template <typename Row, auto... Rule>
std::vector<bool (*)(const Row&)> BrokenRules(map::RowRules<Rule...>, const Row& row) {
    std::vector<bool (*)(const Row&)> broken;
    ((Rule(row) ? void() : broken.push_back(Rule)), ...);
    return broken;
}

// Each rule the build checks every row against (the build's own list),
// shown refusing a row that a maintainer could write: one field of a sound
// row changed, left out or stated twice; each such row breaks its rule and
// no other.
TEST(ControllerMap, EachRowRuleRefusesTheRowsItIsThereFor) {
    using Rule = bool (*)(const map::ModelFacts&);
    const map::ModelFacts sound = map::kModels[1];
    const auto like = map::ModelFacts::Like;
    // Model 2's row as a model no "'$DEVICE" word sets up, of a type without
    // the 24-servo windows.
    const map::ModelFacts unset = like(sound).DeviceWord(nullptr).DeviceType(0);
    // Model 2's row with every field but two stated (whose values would be
    // the ones they have without a setter), to which a case adds the rest.
    const map::ModelFacts partial = map::ModelFacts{}
                                        .ReadMemory(map::LINK_READ_MEMORY_2)
                                        .WriteMemory(map::LINK_WRITE_MEMORY_2)
                                        .TwoByteAddress(true)
                                        .PositionMemory(sound.positionMemory)
                                        .MotorFlagMemory(sound.motorFlagMemory)
                                        .MotorFlagMemory2(sound.motorFlagMemory2)
                                        .ServoTargets(true)
                                        .HighestOutput(31)
                                        .HighestServo(31)
                                        .GroupCommands(true)
                                        .ProgramCounterLow(sound.programCounterLow)
                                        .ProgramCounterHigh(sound.programCounterHigh)
                                        .VariableMemory(sound.variableMemory)
                                        .VariableOffset(sound.variableOffset)
                                        .Step(map::StepReply::Serial)
                                        .RawMotorLimit(map::kNone)
                                        .Servos(map::kServoSlots)
                                        .SmartMotorOperand(true)
                                        .FastServoSingle(false)
                                        .OpenCloseOutputs(10, 11)
                                        .OpenCloseDelay(1000)
                                        .DeviceWord("VX32")
                                        .DeviceType(8);
    const struct {
        const char* what;
        map::ModelFacts row;
        Rule rule;
    } cases[] = {
        {"the equalised blocks left out", partial.RawSpeed(false), map::StatesEveryField<map::ModelFacts>},
        {"the raw speed left out", partial.EqualisedBlocks(false), map::StatesEveryField<map::ModelFacts>},
        {"a field stated twice", partial.EqualisedBlocks(false).RawSpeed(false).RawSpeed(false),
         map::StatesEachFieldOnce<map::ModelFacts>},
        {"a field stated twice with another value", partial.EqualisedBlocks(false).RawSpeed(false).OpenCloseDelay(500),
         map::StatesEachFieldOnce<map::ModelFacts>},
        {"the two outputs stated twice", partial.EqualisedBlocks(false).RawSpeed(false).OpenCloseOutputs(10, 11),
         map::StatesEachFieldOnce<map::ModelFacts>},
        {"a field of a row made like another changed twice", like(sound).OpenCloseDelay(500).OpenCloseDelay(600),
         map::StatesEachFieldOnce<map::ModelFacts>},
        {"no servos", like(unset).Servos(0).HighestServo(map::kNoLimit), map::ServosFitTheSlots},
        {"more servos than slots", like(sound).Servos(map::kServoSlots + 1), map::ServosFitTheSlots},
        {"16 servos, the direct run to servo 31", like(unset).Servos(16), map::DirectRunWithinServos},
        {"16 servos, the direct run to servo 16", like(unset).Servos(16).HighestServo(16), map::DirectRunWithinServos},
        {"6 servos, raw motors to 6", like(map::kModels[0]).Servos(6).HighestServo(5), map::RawMotorsWithinServos},
        {"two-byte addresses, one-byte commands", like(sound).TwoByteAddress(false),
         map::MemoryCommandsFitTheAddresses},
        {"one-byte read, two-byte write", like(sound).ReadMemory(map::LINK_READ_MEMORY_1).TwoByteAddress(false),
         map::MemoryCommandsFitTheAddresses},
        {"a step reply without a program counter",
         like(sound).ProgramCounterLow(map::kNone).ProgramCounterHigh(map::kNone).VariableMemory(map::kNone),
         map::DebugCellsTogether},
        {"a program counter without a step reply", like(sound).Step(map::StepReply::None), map::DebugCellsTogether},
        {"a program counter's low byte alone", like(sound).ProgramCounterHigh(map::kNone), map::DebugCellsTogether},
        {"no variable memory", like(sound).VariableMemory(map::kNone), map::DebugCellsTogether},
        {"OPEN and CLOSE on one output", like(sound).OpenCloseOutputs(10, 10), map::OpenCloseFits},
        {"no OPEN and CLOSE delay", like(sound).OpenCloseDelay(0), map::OpenCloseFits},
        {"an OPEN and CLOSE delay past a word", like(sound).OpenCloseDelay(65536), map::OpenCloseFits},
        // The 24-servo windows of the controller types that open them.
        {"16 servos on the type of the start model", like(sound).Servos(16).HighestServo(15),
         map::ServoWindowsFitTheServos},
        {"23 servos on a type with the group servo window", like(sound).Servos(23).HighestServo(22).DeviceType(3),
         map::ServoWindowsFitTheServos},
        {"16 servos on a type with the humanoid windows", like(sound).Servos(16).HighestServo(15).DeviceType(4),
         map::ServoWindowsFitTheServos},
        {"16 servos set up by a word, on a type without those windows",
         like(sound).Servos(16).HighestServo(15).DeviceType(6), map::ServoWindowsFitTheServos},
        {"16 servos on a type with the group servo window, set up by no word",
         like(unset).Servos(16).HighestServo(15).DeviceType(7), map::ServoWindowsFitTheServos},
    };
    EXPECT_TRUE(BrokenRules(map::ModelRowRules{}, sound).empty());
    EXPECT_TRUE(BrokenRules(map::ModelRowRules{}, partial.EqualisedBlocks(false).RawSpeed(false)).empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BrokenRules(map::ModelRowRules{}, c.row), std::vector<Rule>{c.rule});
        EXPECT_FALSE(map::ModelRowHoldsTogether(c.row));
    }
    // The sound rows of the table and the one outside it keep every rule.
    for (const map::ModelFacts& m : map::kModels) EXPECT_TRUE(map::ModelRowHoldsTogether(m));
    EXPECT_TRUE(map::ModelRowHoldsTogether(map::kOtherCompiledModel));
    // Rows with fewer servos that keep the rules: the direct run and the raw
    // motors within them, set up by no word on a type without the 24-servo
    // windows; and a row made like another that changes each field once.
    EXPECT_TRUE(map::ModelRowHoldsTogether(unset));
    EXPECT_TRUE(map::ModelRowHoldsTogether(like(unset).Servos(16).HighestServo(15)));
    EXPECT_TRUE(map::ModelRowHoldsTogether(like(unset).Servos(16).HighestServo(15).DeviceType(6)));
    EXPECT_TRUE(map::ModelRowHoldsTogether(like(sound).Servos(24).HighestServo(23)));
    EXPECT_TRUE(map::ModelRowHoldsTogether(like(map::kModels[0]).Servos(7).HighestServo(6)));
    EXPECT_TRUE(map::ModelRowHoldsTogether(like(like(sound).Servos(24).HighestServo(23)).Servos(32)));
}

// The type rows name their facts as the model rows do, and keep the same two
// rules: every fact stated, none twice.
TEST(ControllerMap, TypeRowsStateEveryFactOnce) {
    using Rule = bool (*)(const map::TypeFacts&);
    const map::TypeFacts start = map::kTypes[map::kSetUpType];
    const map::TypeFacts partial = map::TypeFacts{}
                                       .BuiltInRoutine(true)
                                       .HumanoidWindows(true)
                                       .ServoWindow(true)
                                       .FirmwareCheck(true)
                                       .FastDownload(true)
                                       .DebugWindow(true)
                                       .MotorFlagBits(false);
    const struct {
        const char* what;
        map::TypeFacts row;
        Rule rule;
    } cases[] = {
        {"a fact left out", partial, map::StatesEveryField<map::TypeFacts>},
        {"a fact stated twice", partial.SmallLineRun(false).DebugWindow(false),
         map::StatesEachFieldOnce<map::TypeFacts>},
        {"a fact of a row made like another changed twice",
         map::TypeFacts::Like(start).FastDownload(false).FastDownload(true), map::StatesEachFieldOnce<map::TypeFacts>},
    };
    for (const map::TypeFacts& t : map::kTypes) EXPECT_TRUE(BrokenRules(map::TypeRowRules{}, t).empty());
    EXPECT_TRUE(BrokenRules(map::TypeRowRules{}, partial.SmallLineRun(false)).empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BrokenRules(map::TypeRowRules{}, c.row), std::vector<Rule>{c.rule});
    }
    // Changed once, a fact of a row made like another takes its new value.
    const map::TypeFacts changed = map::TypeFacts::Like(start).DebugWindow(false);
    EXPECT_TRUE(BrokenRules(map::TypeRowRules{}, changed).empty());
    EXPECT_FALSE(changed.debugWindow);
    EXPECT_TRUE(changed.fastDownload);
}

// The shortest "'$DEVICE" word of a table, which sets how short a directive
// line may be and still be read.
TEST(ControllerMap, TheShortestDeviceWordIsTheTables) {
    const map::ModelFacts withV16[] = {map::kModels[0], map::kModels[1],
                                       map::ModelFacts::Like(map::kModels[1]).DeviceWord("V16")};
    const map::ModelFacts withoutWords[] = {map::kModels[0], map::kModels[2]};
    EXPECT_EQ(map::ShortestDeviceWord(withV16), 3);
    EXPECT_EQ(map::ShortestDeviceWord(withoutWords), 0);
    EXPECT_EQ(map::kShortestDeviceWord, 4);  // VX32
}

TEST(ControllerMap, TheServosOfARowBoundItsMotorNumbers) {
    const struct {
        int servos;
        int32_t highest;
    } cases[] = {{map::kServoSlots, map::kNoLimit}, {31, 30}, {16, 15}, {1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.servos);
        EXPECT_EQ(map::HighestMotor(map::ModelFacts::Like(map::kModels[1]).Servos(c.servos)), c.highest);
    }
}

}  // namespace
