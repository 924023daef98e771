#include <gtest/gtest.h>

#include <iconv.h>

#include "base/cp1251.h"
#include "base/cp866.h"

using namespace dorv;

// Every byte against the system's own conversion, where the system has the code page.
TEST(Cp866, EveryByteAsTheSystemReadsIt) {
    iconv_t cd = iconv_open("UTF-32LE", "CP866");
    if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "iconv has no CP866 here";
    for (int c = 0; c < 256; ++c) {
        char in = static_cast<char>(c);
        char32_t out = 0;
        char* inp = &in;
        char* outp = reinterpret_cast<char*>(&out);
        std::size_t inLeft = 1, outLeft = sizeof out;
        ASSERT_NE(iconv(cd, &inp, &inLeft, &outp, &outLeft), static_cast<std::size_t>(-1)) << c;
        EXPECT_EQ(cp866CodePoint(static_cast<unsigned char>(c)), out) << c;
    }
    iconv_close(cd);
}

TEST(Cp866, LettersBecomeWindows1251AndBoxesQuestionMarks) {
    // "Платеж Ёё №" in DOS, then a box-drawing corner.
    EXPECT_EQ(toUtf8(cp866ToCp1251("\x8F\xAB\xA0\xE2\xA5\xA6 \xF0\xF1 \xFC\xC9")), "Платеж Ёё №?");
    EXPECT_EQ(cp866ToCp1251("1CClientBankExchange"), "1CClientBankExchange");
}
