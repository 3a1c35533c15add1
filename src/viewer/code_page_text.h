#pragma once
// Text in the code page a Windows font's character set names (the bytes a metafile's text
// records hold), as a QString. One converter per character set, opened on first use.

#include <QString>

#include <iconv.h>

#include <cstddef>
#include <map>

namespace mofu::decode {

class CodePageText {
public:
    CodePageText() = default;
    CodePageText(const CodePageText&) = delete;
    CodePageText& operator=(const CodePageText&) = delete;
    ~CodePageText();

    // Bytes the code page does not know are dropped; the symbol set is read as Latin-1.
    QString decode(const unsigned char* text, std::size_t length, int charset);

private:
    std::map<int, iconv_t> converters_;
};

}  // namespace mofu::decode
