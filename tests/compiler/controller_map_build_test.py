#!/usr/bin/env python3
"""compiler/ControllerMap.h with one row changed as a maintainer could change
it, compiled on its own: the sound header builds, and each broken row fails
the build with the table, the row's index and the rule it breaks
(CheckedRow<kModels, 1, ...StatesEachFieldOnce...>), with each C++ compiler
given.

Usage: controller_map_build_test.py INCLUDE_DIR COMPILER...
(INCLUDE_DIR holds the generated qvv2_export.h)."""
import os, re, shutil, subprocess, sys, tempfile, unittest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HEADER = os.path.join(SOURCE, 'compiler', 'ControllerMap.h')
GENERATED = ''
COMPILERS = []

# Model 2's row (the model every start sets up) from its servos to its word.
MODEL_2_TAIL = ('        .Servos(kServoSlots)\n        .RawMotorLimit(kNone)\n        .SmartMotorOperand(true)\n'
                '        .RawSpeed(false)\n        .FastServoSingle(false)\n'
                '        .OpenCloseOutputs(kSmallOpenCloseOutputs[0], kSmallOpenCloseOutputs[1])\n'
                '        .OpenCloseDelay(1000)\n        .DeviceWord("VX32")')
TYPE_4_TAIL = '.FastDownload(false).DebugWindow(true).MotorFlagBits(false).SmallLineRun(false),\n    /* 5 */'

# (what, [(text of the header, what replaces it)...], the table, the row's index and the rule the build names)
PLANTS = [
    ('a model row stating a field twice',
     [(MODEL_2_TAIL, MODEL_2_TAIL.replace('.DeviceWord', '.OpenCloseDelay(500)\n        .DeviceWord'))],
     'kModels', 1, 'StatesEachFieldOnce'),
    ('a model row leaving a field out', [('        .RawSpeed(true)\n', '')], 'kModels', 0, 'StatesEveryField'),
    ('16 servos on the type with the 24-servo windows',
     [(MODEL_2_TAIL, MODEL_2_TAIL.replace('.Servos(kServoSlots)', '.Servos(16)')),
      ('        .HighestServo(31)\n', '        .HighestServo(15)\n')],
     'kModels', 1, 'ServoWindowsFitTheServos'),
    ('16 servos set up by a word, on a type without the 24-servo windows',
     [(MODEL_2_TAIL, MODEL_2_TAIL.replace('.Servos(kServoSlots)', '.Servos(16)')),
      ('        .HighestServo(31)\n', '        .HighestServo(15)\n'),
      ('        .DeviceType(8),', '        .DeviceType(6),')],
     'kModels', 1, 'ServoWindowsFitTheServos'),
    ('a type row stating a fact twice', [(TYPE_4_TAIL, TYPE_4_TAIL.replace('(false),', '(false).DebugWindow(true),'))],
     'kTypes', 4, 'StatesEachFieldOnce'),
    ('the model outside the table changing a field twice',
     [('    .HighestServo(kNone);', '    .HighestServo(kNone)\n    .HighestServo(kNone);')],
     'kOtherCompiledModel', 0, 'StatesEachFieldOnce'),
]


def compile_header(compiler, text):
    """The compiler's exit code and messages for a file that includes `text`
    as compiler/ControllerMap.h."""
    with tempfile.TemporaryDirectory() as root:
        folder = os.path.join(root, 'compiler')
        shutil.copytree(os.path.join(SOURCE, 'compiler'), folder,
                        ignore=shutil.ignore_patterns('*.cpp', '*.txt'))
        with open(os.path.join(folder, 'ControllerMap.h'), 'w', encoding='utf-8') as f:
            f.write(text)
        source = os.path.join(root, 'uses_map.cpp')
        with open(source, 'w') as f:
            f.write('#include "ControllerMap.h"\nint main() { return qvv2::controller::kModelCount; }\n')
        result = subprocess.run([compiler, '-std=c++17', '-fsyntax-only', '-I', folder, '-I', GENERATED, source],
                                capture_output=True, text=True)
        return result.returncode, result.stdout + result.stderr


class ControllerMapBuild(unittest.TestCase):
    def setUp(self):
        with open(HEADER, encoding='utf-8') as f:
            self.header = f.read()

    def test_the_sound_header_builds(self):
        for compiler in COMPILERS:
            with self.subTest(compiler):
                code, out = compile_header(compiler, self.header)
                self.assertEqual(code, 0, out)

    def test_each_broken_row_fails_the_build_by_its_table_row_and_rule(self):
        for what, changes, table, index, rule in PLANTS:
            planted = self.header
            for find, replace in changes:
                self.assertEqual(planted.count(find), 1, what + ': ' + find)
                planted = planted.replace(find, replace)
            for compiler in COMPILERS:
                with self.subTest(what=what, compiler=os.path.basename(compiler)):
                    code, out = compile_header(compiler, planted)
                    self.assertNotEqual(code, 0, out)
                    # gcc: CheckedRow<qvv2::controller::kModels, 1, qvv2::controller::Rule<...> >;
                    # clang: CheckedRow<kModels, 1, &qvv2::controller::Rule>.
                    named = re.findall(
                        r'CheckedRow<(?:qvv2::controller::)?(\w+), (\d+), &?(?:qvv2::controller::)?(\w+)', out)
                    self.assertEqual({(t, int(i), r) for t, i, r in named}, {(table, index, rule)}, out)


if __name__ == '__main__':
    GENERATED = sys.argv[1]
    COMPILERS = sys.argv[2:]
    sys.exit(unittest.main(argv=sys.argv[:1], verbosity=2))
