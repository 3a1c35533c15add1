/*
 * Converts the bytes of text records into a QString through iconv, converting to UTF-16LE. Each
 * character set gets one converter, opened on its first use and kept in converters_ until the
 * destructor closes it. A failed open is cached as well, so that character set falls back to
 * Latin-1, as the symbol set always does.
 */
#include "viewer/code_page_text.h"

#include <cerrno>
#include <utility>
#include <vector>

namespace mofu::decode {

namespace {

constexpr int kSymbolCharset = 2;

// A linear search of the table; any charset not listed falls back to CP932. For example, 204 gives
// "CP1251" and 3 gives "CP932".
const char* codePage(int charset) {
    static constexpr std::pair<int, const char*> kCodePages[] = {
        {0, "CP1252"},   {128, "CP932"},  {129, "CP949"},  {134, "GBK"},    {136, "BIG5"},
        {161, "CP1253"}, {162, "CP1254"}, {177, "CP1255"}, {178, "CP1256"}, {186, "CP1257"},
        {204, "CP1251"}, {222, "CP874"},  {238, "CP1250"},
    };
    for (const auto& [set, name] : kCodePages)
        if (set == charset) return name;
    return "CP932";  // the default character set of the desktops these pictures come from
}

}  // namespace

// Entries whose open failed hold iconv_t(-1) and have nothing to close.
CodePageText::~CodePageText() {
    for (auto& [charset, cd] : converters_)
        if (cd != iconv_t(-1)) iconv_close(cd);
}

QString CodePageText::decode(const unsigned char* text, std::size_t length, int charset) {
    const auto* chars = reinterpret_cast<const char*>(text);
    if (charset == kSymbolCharset) return QString::fromLatin1(chars, qsizetype(length));
    auto it = converters_.find(charset);
    if (it == converters_.end()) {
        // A failed open is stored too, so a code page iconv lacks is tried only once per object.
        it = converters_.emplace(charset, iconv_open("UTF-16LE", codePage(charset))).first;
    }
    if (it->second == iconv_t(-1)) return QString::fromLatin1(chars, qsizetype(length));
    // Converters are reused across calls, so any shift state left by the previous text is cleared
    // first.
    iconv(it->second, nullptr, nullptr, nullptr, nullptr);
    // No byte of these code pages makes more than one UTF-16 unit.
    std::vector<char16_t> out(length + 1);
    char* in = const_cast<char*>(chars);
    std::size_t inLeft = length;
    char* outAt = reinterpret_cast<char*>(out.data());
    std::size_t outLeft = out.size() * sizeof(char16_t);
    // On EILSEQ or EINVAL, one input byte is skipped and conversion resumes, so a bad byte or a
    // lead byte cut off at the end is dropped. Any other error ends the loop, and so does success.
    while (inLeft > 0) {
        if (iconv(it->second, &in, &inLeft, &outAt, &outLeft) != std::size_t(-1)) break;
        if (errno != EILSEQ && errno != EINVAL) break;
        ++in;
        --inLeft;
    }
    // Counts how far outAt moved, in char16_t units, so the result ends at the last converted
    // character.
    const std::size_t written =
        std::size_t(outAt - reinterpret_cast<char*>(out.data())) / sizeof(char16_t);
    return QString::fromUtf16(out.data(), qsizetype(written));
}

}  // namespace mofu::decode
