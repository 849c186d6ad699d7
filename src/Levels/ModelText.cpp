// Byte-order marks, UTF-16 and Windows file names in model text files.
#include "Levels/ModelText.h"

#include "Levels/ModelData.h"

namespace App::ModelText {

namespace {
// Appends one code point as one to four bytes. It does not check for surrogates or values past the
// Unicode range; FromUtf16 passes only decoded characters.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC gives 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C, that is E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string FromUtf16(const std::string& bytes, bool bigEndian) {
    // An even length also guarantees that unit(i) can read byte i + 1 at every even i below the
    // size.
    if (bytes.size() % 2 != 0)
        throw ModelError("is not UTF-8 text (UTF-16 with an odd number of bytes)");
    auto unit = [&](size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
    };
    std::string out;
    out.reserve(bytes.size() / 2);
    // Starts at 2 to leave out the byte-order mark, which AsUtf8 has only looked at.
    for (size_t i = 2; i < bytes.size(); i += 2) {
        char32_t c = unit(i);
        // The test i + 3 < size must come before unit(i + 2), or a high surrogate at the very end
        // would read past the text.
        if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) < 0xE000) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of
            // i passes over the second half.
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c < 0xE000) {
            // Reached by a high surrogate without its low half and by a low surrogate standing
            // alone.
            throw ModelError("is not UTF-8 text (UTF-16 with a broken surrogate pair)");
        }
        if (c == 0)
            throw ModelError("is not UTF-8 text (it holds a zero character)");
        AppendUtf8(out, c);
    }
    return out;
}
} // namespace

std::string AsUtf8(std::string bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.erase(0, 3);
    else if (bytes.starts_with("\xFF\xFE"))
        return FromUtf16(bytes, false);
    else if (bytes.starts_with("\xFE\xFF"))
        return FromUtf16(bytes, true);
    // Plain ASCII letters in UTF-16 have a zero as every other byte, so this finds such text when
    // no mark announced it. Other byte sequences are passed on without a check that they are valid
    // UTF-8.
    if (bytes.find('\0') != std::string::npos)
        throw ModelError(
            "is not UTF-8 text (it holds zero bytes: UTF-16 without a byte-order mark, or not text)");
    return bytes;
}

std::string SlashesIn(std::string text, std::initializer_list<std::string_view> keywords) {
    for (size_t line = 0; line < text.size();) {
        // The last line may lack a newline; the clamp then makes `end` the text's size. Replacing
        // one character by another keeps the length, so `end` stays right during the edits.
        const size_t end = std::min(text.find('\n', line), text.size());
        const size_t start = text.find_first_not_of(" \t", line);
        // On a blank line `start` is the newline itself, and on trailing blanks it is npos;
        // neither is below `end`, so no keyword is tried.
        if (start < end)
            for (std::string_view keyword : keywords)
                if (std::string_view(text).substr(start).starts_with(keyword) &&
                    start + keyword.size() < end &&
                    (text[start + keyword.size()] == ' ' || text[start + keyword.size()] == '\t')) {
                    // The whole rest of the line is converted, so names with spaces and names
                    // after options are covered too.
                    for (size_t i = start + keyword.size(); i < end; ++i)
                        if (text[i] == '\\')
                            text[i] = '/';
                    break;
                }
        line = end + 1;
    }
    return text;
}

} // namespace App::ModelText
