// Small text helpers of the compiler core, with the semantics the dialect
// relies on: upper-casing touches only Latin letters (Korean has no case) and
// trimming removes blanks only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qvv2_export.h"

namespace qvv2 {

QVV2_EXPORT std::u16string UCase(const std::u16string& s);
QVV2_EXPORT std::u16string Trim(const std::u16string& s);  // leading and trailing spaces
QVV2_EXPORT std::u16string FromUtf8(const std::string& s);  // invalid bytes become U+FFFD
QVV2_EXPORT std::string ToUtf8(const std::u16string& s);
QVV2_EXPORT std::u16string NumberText(int64_t value);       // decimal, no blanks
// Converts to the given ANSI code page (iconv name); a character that
// stands for a byte of a file (see ByteCharacter) becomes that byte, any
// other character the code page cannot carry '?'.
QVV2_EXPORT std::string ToAnsi(const std::u16string& s, const std::string& codePage);
// Converts from the given ANSI code page; invalid bytes become '?'.
QVV2_EXPORT std::u16string FromAnsi(const std::string& bytes, const std::string& codePage);

// A byte from 0x80 on that a file holds where it is no character of the
// code page (undefined there, a lead byte without its trail byte, part of
// an unassigned two-byte code, or of a code that the code page reads as a
// character it writes back as other bytes) is read as a character of its
// own, so that it is written back as that byte: in the single-byte CP1252
// the control character of the same number (as Windows reads these bytes),
// in the double-byte code pages U+F780 + (byte - 0x80), from the private-use
// area that none of them uses.
QVV2_EXPORT char16_t ByteCharacter(unsigned char byte, const std::string& codePage);
// The byte that `c` stands for in `codePage`, or -1: only bytes that are no
// character of the code page on their own have a character of their own.
QVV2_EXPORT int ByteOfCharacter(char16_t c, const std::string& codePage);
// Whether `byte` (0x80 to 0xFF) is a character of the code page on its own
// that is written back as the same byte.
QVV2_EXPORT bool IsCharacterAlone(unsigned char byte, const std::string& codePage);
// The characters that the ANSI code page writes as two bytes (the
// double-byte characters of CP949, CP932 and CP936), one flag per UTF-16
// unit; none for a single-byte code page or one iconv does not know.  Built
// once per code page.
QVV2_EXPORT const std::vector<bool>& DoubleByteCharacters(const std::string& codePage);

// The process's ANSI code page (iconv name: CP1252, CP949, CP932 or CP936),
// derived from the locale; the host sets it to match its user-interface
// language.  An empty codePage argument above means this one.
QVV2_EXPORT std::string SystemCodePage();
QVV2_EXPORT void SetSystemCodePage(const std::string& codePage);

}  // namespace qvv2
