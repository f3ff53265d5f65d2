// UTF-8, the program's own encoding of text and names, and UTF-16, the Windows API's. For
// the Windows halves of the platform layer alone (files named *_win32.cpp).
#pragma once

#include <string>

namespace common {

// The UTF-8 text as UTF-16; false for bytes that are no UTF-8.
bool utf16FromUtf8(const std::string& text, std::wstring& wide);

// The UTF-16 text (ended by a zero) as UTF-8.
std::string utf8FromUtf16(const wchar_t* wide);

}  // namespace common
