// Model text files (OBJ, MTL, glTF's JSON) as exporters write them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace App::ModelText {

// `bytes` as UTF-8 text: a UTF-8 byte-order mark is dropped and UTF-16 with its byte-order mark converted.
// Throws ModelError "is not UTF-8 text (...)" for text holding zero bytes (UTF-16 without a mark, or no
// text at all) or UTF-16 that does not decode.
std::string AsUtf8(std::string bytes);

// `text` with the backslashes of the lines starting with one of `keywords` (then a space or tab) turned
// into '/': Windows exporters name files as "textures\wood.png", which are folders all the same.
std::string SlashesIn(std::string text, std::initializer_list<std::string_view> keywords);

} // namespace App::ModelText
