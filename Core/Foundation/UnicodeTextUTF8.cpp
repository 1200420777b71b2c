// Well-formedness of UTF-8, after the Unicode Standard's table of well-formed byte sequences.
#include "Foundation/UnicodeText.h"

namespace korvessa::UnicodeText {

namespace {

// The number of bytes from `at` that belong to one sequence: the whole sequence when it is
// well-formed (`complete` true), else its longest well-formed prefix, at least one byte.
std::size_t utf8SequenceLength(std::string_view bytes, std::size_t at, bool& complete) noexcept {
    const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(bytes[index]); };
    const unsigned char lead = byte(at);
    complete = true;
    if (lead < 0x80) return 1;

    std::size_t length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) secondLow = 0xA0;
        if (lead == 0xED) secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) secondLow = 0x90;
        if (lead == 0xF4) secondHigh = 0x8F;
    } else {
        complete = false;
        return 1;
    }

    for (std::size_t offset = 1; offset < length; ++offset) {
        const bool present = at + offset < bytes.size();
        const unsigned char low = offset == 1 ? secondLow : 0x80;
        const unsigned char high = offset == 1 ? secondHigh : 0xBF;
        if (!present || byte(at + offset) < low || byte(at + offset) > high) {
            complete = false;
            return offset;
        }
    }
    return length;
}

}  // namespace

bool isValidUTF8(std::string_view bytes) noexcept {
    for (std::size_t at = 0; at < bytes.size();) {
        bool complete = false;
        at += utf8SequenceLength(bytes, at, complete);
        if (!complete) return false;
    }
    return true;
}

std::string replacingInvalidUTF8(std::string_view bytes) {
    if (isValidUTF8(bytes)) return std::string(bytes);
    std::string repaired;
    repaired.reserve(bytes.size() + 8);
    for (std::size_t at = 0; at < bytes.size();) {
        bool complete = false;
        const std::size_t length = utf8SequenceLength(bytes, at, complete);
        if (complete) {
            repaired.append(bytes.substr(at, length));
        } else {
            repaired += "\xEF\xBF\xBD";
        }
        at += length;
    }
    return repaired;
}

}  // namespace korvessa::UnicodeText
