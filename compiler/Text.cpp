/*
 * Text helpers for the compiler core: upper-casing that touches only Latin letters, blank
 * trimming, UTF-8/UTF-16 conversion, and conversion between UTF-16 and ANSI code pages through
 * iconv. ToAnsi and FromAnsi both run Convert, which calls back into per-code-page replacement and
 * skip rules. ToAnsi's rule uses ByteOfCharacter, which consults the BytesOf table so that a byte
 * a file holds without it being a character comes back out as the same byte. BytesOf and
 * DoubleByteCharacters build one table per code page on first use and cache it under a mutex for
 * the life of the process. An empty code page argument resolves through SystemCodePage, where a
 * SetSystemCodePage override takes precedence.
 */
#include "Text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace qvv2 {

// The Latin-1 lower-case letters à to þ are shifted down by 0x20 to their capitals, like a to z.
// 0xF7, the division sign, sits in that range and is left alone. Other characters, Hangul
// included, pass unchanged.
std::u16string UCase(const std::u16string& s) {
    std::u16string r(s);
    for (auto& c : r) {
        if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            c = static_cast<char16_t>(c - 0x20);
    }
    return r;
}

// Only U+0020 counts as blank, so tabs and other white space are kept. An all-blank string gives
// an empty one.
std::u16string Trim(const std::u16string& s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == u' ') ++b;
    while (e > b && s[e - 1] == u' ') --e;
    return s.substr(b, e - b);
}

std::u16string FromUtf8(const std::string& s) {
    std::u16string out;
    out.reserve(s.size());
    size_t i = 0;
    const size_t n = s.size();
    auto cont = [&](size_t k) { return k < n && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80; };
    // Decodes one sequence per step. The lead byte picks the length only if enough continuation
    // bytes follow; otherwise that byte alone becomes U+FFFD and decoding resumes at the next
    // byte.
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && cont(i + 1)) {
            // Example: C3 A9 gives ((0xC3 & 0x1F) << 6) | (0xA9 & 0x3F) = 0xC0 | 0x29 = U+00E9. A
            // result below 0x80 is an overlong form and becomes U+FFFD, but both bytes are still
            // consumed.
            cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
            len = 2;
            if (cp < 0x80) cp = 0xFFFD;
        } else if ((c & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
            cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            len = 3;
            // Overlong three-byte forms and encoded surrogate halves are rejected the same way.
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        } else if ((c & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
            len = 4;
            if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
        }
        // A code point above the BMP becomes a surrogate pair: for U+1F600, cp - 0x10000 = 0xF600,
        // which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

std::string ToUtf8(const std::u16string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        // A high surrogate followed by a low one is joined into one code point and both units are
        // consumed. Any other surrogate unit is written as U+FFFD (EF BF BD).
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// std::to_string yields only ASCII digits and a leading minus, so widening each char gives the
// same text in UTF-16.
std::u16string NumberText(int64_t value) {
    const std::string s = std::to_string(value);
    return std::u16string(s.begin(), s.end());
}

namespace {

// Runs iconv over the input; an input sequence it cannot convert is replaced
// by `replace(pos, left)` (encoded in the target) and skipped by
// `skip(pos, left)` units.
template <typename ReplaceFn, typename SkipFn>
std::string Convert(const char* from, const char* to, const char* in, size_t inLen, ReplaceFn replace,
                    SkipFn skip) {
    std::string out;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // Unknown code page: keep ASCII, replace the rest.
        return out;
    }
    out.reserve(inLen * 2 + 8);
    char buf[4096];
    char* src = const_cast<char*>(in);
    size_t left = inLen;
    while (left > 0) {
        char* dst = buf;
        size_t room = sizeof(buf);
        // iconv advances src and left past what it consumed even when it fails. errno is saved at
        // once, before any further call can overwrite it.
        size_t r = iconv(cd, &src, &left, &dst, &room);
        const int err = errno;
        out.append(buf, static_cast<size_t>(dst - buf));
        if (r == static_cast<size_t>(-1)) {
            // E2BIG only means buf filled up. Its content is already appended, so the loop runs
            // again with a fresh buffer.
            if (err == E2BIG) continue;
            // EILSEQ or EINVAL: replace one unit and go on.
            out += replace(src, left);
            size_t n = skip(src, left);
            src += n;
            left -= n;
            // Resets the shift state so conversion restarts cleanly after the skipped unit.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* dst = buf;
    size_t room = sizeof(buf);
    // A call with no input flushes any pending shift sequence into buf before the converter is
    // closed.
    iconv(cd, nullptr, nullptr, &dst, &room);
    out.append(buf, static_cast<size_t>(dst - buf));
    iconv_close(cd);
    return out;
}

std::mutex g_cpMutex;
std::string g_codePage;

// `bytes` converted whole by `cd` (reset first); false when the converter
// stops on any of them.
bool ConvertWhole(iconv_t cd, const char* bytes, size_t size, std::string& out) {
    // Resets first, because BytesOf reuses one descriptor across calls. The output gets four bytes
    // of room per input byte plus slack, and is resized down to what was written.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.resize(size * 4 + 8);
    char* in = const_cast<char*>(bytes);
    size_t left = size;
    char* to = &out[0];
    size_t room = out.size();
    // Success needs every input byte consumed and the final flush to succeed. A lead byte on its
    // own stops with EINVAL and leaves left nonzero, so it fails.
    const bool ok = iconv(cd, &in, &left, &to, &room) != static_cast<size_t>(-1) && left == 0 &&
                    iconv(cd, nullptr, nullptr, &to, &room) != static_cast<size_t>(-1);
    out.resize(out.size() - room);
    return ok;
}

// For each byte from 0x80 on: whether it is a character of the code page on
// its own that is written back as the same byte.
struct ByteTable {
    bool alone[128] = {};
};

const ByteTable& BytesOf(const std::string& codePage) {
    static std::mutex guard;
    static std::map<std::string, ByteTable> tables;
    // The lock is held through the build, so concurrent first calls for one code page build its
    // table once. The returned references stay valid because std::map never moves its elements.
    const std::lock_guard<std::mutex> lock(guard);
    const auto found = tables.find(codePage);
    if (found != tables.end()) return found->second;
    ByteTable table;
    const iconv_t decode = iconv_open("UTF-16LE", codePage.c_str());
    const iconv_t encode = iconv_open(codePage.c_str(), "UTF-16LE");
    const iconv_t none = reinterpret_cast<iconv_t>(-1);
    // If either converter failed to open, the loop does not run and every byte is marked not
    // alone.
    for (int b = 0x80; b <= 0xFF && decode != none && encode != none; ++b) {
        const char byte = static_cast<char>(b);
        std::string wide;
        std::string back;
        // A byte counts as alone only if it decodes by itself to at least one unit and that text
        // encodes back to exactly that one byte. A lead byte, an undefined byte or one that comes
        // back as other bytes yields false.
        table.alone[b - 0x80] = ConvertWhole(decode, &byte, 1, wide) && !wide.empty() &&
                                ConvertWhole(encode, wide.data(), wide.size(), back) && back == std::string(1, byte);
    }
    if (decode != none) iconv_close(decode);
    if (encode != none) iconv_close(encode);
    return tables.emplace(codePage, table).first->second;
}

// Only CP1252 is treated as single-byte; every other name uses the private-use mapping.
bool IsSingleByteCodePage(const std::string& codePage) { return codePage == "CP1252"; }

}  // namespace

char16_t ByteCharacter(unsigned char byte, const std::string& codePage) {
    // Example: byte 0xA1 gives U+00A1 under CP1252 and U+F7A1 under any other code page.
    return IsSingleByteCodePage(codePage) ? static_cast<char16_t>(byte) : static_cast<char16_t>(0xF700 + byte);
}

int ByteOfCharacter(char16_t c, const std::string& codePage) {
    const bool single = IsSingleByteCodePage(codePage);
    // In CP1252 the character's own value is the byte. Elsewhere, U+F780 to U+F7FF map back by
    // subtracting 0xF700, so U+F7A1 gives 0xA1.
    const int b = single ? (c >= 0x80 && c <= 0xFF ? c : -1) : (c >= 0xF780 && c <= 0xF7FF ? c - 0xF700 : -1);
    // A byte that is a character on its own is written through the code page instead. It is
    // therefore refused here, and the ToAnsi replacement writes '?'.
    if (b < 0 || IsCharacterAlone(static_cast<unsigned char>(b), codePage)) return -1;
    return b;
}

bool IsCharacterAlone(unsigned char byte, const std::string& codePage) {
    return byte < 0x80 || BytesOf(codePage).alone[byte - 0x80];
}

std::string ToAnsi(const std::u16string& s, const std::string& codePage) {
    if (s.empty()) return {};
    const std::string cp = codePage.empty() ? SystemCodePage() : codePage;
    const char* in = reinterpret_cast<const char*>(s.data());
    // Runs where iconv stops. It reads the UTF-16LE unit at the stop point and emits the byte that
    // unit stands for, or '?'. Fewer than two bytes left also gives '?'.
    const auto replace = [&cp](const char* p, size_t left) -> std::string {
        if (left < 2) return "?";
        const char16_t u = static_cast<char16_t>(static_cast<unsigned char>(p[0]) |
                                                 (static_cast<unsigned char>(p[1]) << 8));
        const int byte = ByteOfCharacter(u, cp);
        return byte < 0 ? std::string("?") : std::string(1, static_cast<char>(byte));
    };
    std::string r = Convert("UTF-16LE", cp.c_str(), in, s.size() * 2, replace, [](const char* p, size_t left) -> size_t {
        if (left < 2) return left;
        const auto lo = static_cast<unsigned char>(p[0]), hi = static_cast<unsigned char>(p[1]);
        const char16_t u = static_cast<char16_t>(lo | (hi << 8));
        // When a high surrogate has a second unit after it, both units are skipped, so one '?'
        // stands for the whole pair.
        if (u >= 0xD800 && u <= 0xDBFF && left >= 4) return 4;
        return 2;
    });
    if (r.empty()) {
        // iconv could not be opened: fall back to ASCII with '?'.
        for (char16_t c : s) r.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return r;
}

std::u16string FromAnsi(const std::string& bytes, const std::string& codePage) {
    if (bytes.empty()) return {};
    const std::string cp = codePage.empty() ? SystemCodePage() : codePage;
    std::string r = Convert(cp.c_str(), "UTF-16LE", bytes.data(), bytes.size(),
                            [](const char*, size_t) { return std::string("?\0", 2); },
                            [](const char*, size_t left) -> size_t { return left ? 1 : 0; });
    std::u16string out;
    if (r.empty()) {
        // Without a converter, ASCII bytes pass through and every other byte becomes '?'.
        for (unsigned char c : bytes) out.push_back(c < 0x80 ? c : u'?');
        return out;
    }
    // The UTF-16LE output is reassembled two bytes per unit, low byte first.
    out.resize(r.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(r[2 * i]) |
                                       (static_cast<unsigned char>(r[2 * i + 1]) << 8));
    return out;
}

const std::vector<bool>& DoubleByteCharacters(const std::string& codePage) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<std::vector<bool>>> tables;
    std::lock_guard<std::mutex> lock(mutex);
    // operator[] inserts an empty slot on first use. The table is then built while the lock is
    // held, and the unique_ptr keeps its address fixed for callers.
    std::unique_ptr<std::vector<bool>>& table = tables[codePage];
    if (table) return *table;
    table = std::make_unique<std::vector<bool>>(0x10000, false);
    iconv_t cd = iconv_open(codePage.c_str(), "UTF-16LE");
    // An unknown code page keeps an all-false table, cached like a built one.
    if (cd == reinterpret_cast<iconv_t>(-1)) return *table;
    for (uint32_t u = 0x80; u <= 0xFFFF; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF) continue;  // half of a pair is no character
        char in[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
        char out[8];
        char* src = in;
        char* dst = out;
        size_t left = sizeof(in), room = sizeof(out);
        const size_t r = iconv(cd, &src, &left, &dst, &room);
        // Reset after each unit so that a failed one leaves no state behind for the next.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // A unit is flagged only when it converts with no error and no irreversible substitution
        // (r == 0) into exactly two bytes. ASCII is never flagged, because the loop starts at
        // 0x80.
        if (r == 0 && left == 0 && dst - out == 2) (*table)[u] = true;
    }
    iconv_close(cd);
    return *table;
}

std::string SystemCodePage() {
    std::lock_guard<std::mutex> lock(g_cpMutex);
    // A code page set through SetSystemCodePage wins. Otherwise the result is derived anew from
    // the environment on each call.
    if (!g_codePage.empty()) return g_codePage;
    std::string loc;
    // The first variable that is set and not empty decides, checked in the order LC_ALL, LC_CTYPE,
    // LANG. Example: LANG=ko_KR.UTF-8 with the others unset gives CP949.
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) {
            loc = v;
            break;
        }
    }
    if (loc.rfind("ko", 0) == 0) return "CP949";
    if (loc.rfind("ja", 0) == 0) return "CP932";
    if (loc.rfind("zh", 0) == 0) return "CP936";
    // Any other locale, or none at all, gives CP1252.
    return "CP1252";
}

void SetSystemCodePage(const std::string& codePage) {
    std::lock_guard<std::mutex> lock(g_cpMutex);
    // An empty string drops the override, so SystemCodePage falls back to the locale again.
    g_codePage = codePage;
}

}  // namespace qvv2
