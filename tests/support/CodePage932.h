// For tests that run under code page 932 (the "_cp932" of their names, which ctest gives that code
// page): characters whose second byte is that of an ASCII character, as the code page writes them.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace cp932 {

const std::string So = "\x83\x5C";          // katakana so: second byte "\"
const std::string Hyo = "\x95\x5C";         // kanji "table": second byte "\"
const std::string No = "\x94\x5C";          // kanji "able": second byte "\"
const std::string Po = "\x83\x7C";          // katakana po: second byte "|"
const std::string A = "\x83\x41";           // katakana a: second byte "A"
const std::string Di = "\x83\x61";          // katakana di: second byte "a"
const std::string FullA = "\x82\x60";       // full-width capital A
const std::string FullSmallA = "\x82\x81";  // full-width small a

inline void ExpectCodePage932() { ASSERT_EQ(GetACP(), 932u) << "ctest runs this under code page 932 (LOCPATH, LC_ALL)"; }

}  // namespace cp932
