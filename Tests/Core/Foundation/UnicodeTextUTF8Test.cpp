/*
 * Checks UTF-8 validation and the repair that swaps each ill-formed part for one replacement
 * sequence while leaving well-formed text untouched.
 */
#include "Foundation/UnicodeText.h"

#include <gtest/gtest.h>

namespace korvessa {
namespace {

using UnicodeText::isValidUTF8;
using UnicodeText::replacingInvalidUTF8;

TEST(UnicodeTextUTF8, WellFormedText) {
    EXPECT_TRUE(isValidUTF8(""));
    EXPECT_TRUE(isValidUTF8("plain"));
    EXPECT_TRUE(isValidUTF8("caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x8E\xAC"));
    EXPECT_TRUE(isValidUTF8("\xF4\x8F\xBF\xBF"));  // U+10FFFF
}

TEST(UnicodeTextUTF8, IllFormedText) {
    EXPECT_FALSE(isValidUTF8("\xFF"));
    EXPECT_FALSE(isValidUTF8("caf\xE9"));           // Latin-1
    EXPECT_FALSE(isValidUTF8("\xC0\xAF"));          // overlong "/"
    EXPECT_FALSE(isValidUTF8("\xED\xA0\x80"));      // surrogate
    EXPECT_FALSE(isValidUTF8("\xF4\x90\x80\x80"));  // past U+10FFFF
    EXPECT_FALSE(isValidUTF8("\xE2\x80"));          // cut short
}

TEST(UnicodeTextUTF8, ReplacesEachMaximalIllFormedPart) {
    EXPECT_EQ(replacingInvalidUTF8("ok \xC3\xA9"), "ok \xC3\xA9");
    EXPECT_EQ(replacingInvalidUTF8("a\xFF"
                                   "b"),
              "a\xEF\xBF\xBD"
              "b");
    // A truncated sequence is a single maximal ill-formed part, so its two bytes give one
    // replacement.
    EXPECT_EQ(replacingInvalidUTF8("a\xE2\x80"
                                   "b"),
              "a\xEF\xBF\xBD"
              "b");
    // A lead byte that can begin no well-formed sequence is a part of its own, so each of the two
    // bytes is replaced separately.
    EXPECT_EQ(replacingInvalidUTF8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(replacingInvalidUTF8("\xE2\x80"), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace korvessa
