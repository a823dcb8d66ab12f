/*******************************************************************************************
 *
 *  sjis.cpp - Shift-JIS (code page 932) to UTF-8, for what SDL shows
 *
 *  Depends on: iconv ("CP932", whose 0x8160 is U+FF5E, the full-width tilde of the title,
 *  where plain Shift-JIS would give the wave dash).
 *
 *  Notes: a byte iconv refuses becomes '?' and the conversion goes on with the next byte,
 *  so a broken text still shows what it can and never stops the caller.
 *
 *******************************************************************************************/
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/kit_internal.h"

std::string KitShiftJisToUtf8(const char *text) {
    if (text == nullptr) return std::string();
    const size_t length = std::strlen(text);
    iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        // No converter installed: keep the ASCII, mark the rest.
        std::string plain(text, length);
        for (char &c : plain)
            if (static_cast<unsigned char>(c) >= 0x80) c = '?';
        return plain;
    }
    // One input byte never makes more than three output bytes.
    std::string out(length * 3 + 4, '\0');
    char *in = const_cast<char *>(text);
    size_t inLeft = length;
    char *outPtr = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(converter, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) break;
        if (errno == E2BIG || outLeft == 0) break;
        *outPtr++ = '?';
        --outLeft;
        ++in;
        --inLeft;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(converter);
    out.resize(out.size() - outLeft);
    return out;
}
