#pragma once

#include <string>
#include <string_view>

namespace corvane {

/// The replacement character U+FFFD in UTF-8.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

/// Appends `text` as XML 1.0 character data or attribute value: markup characters
/// escaped, line feeds and carriage returns as character references (a parser keeps
/// them then), and every character XML does not allow (controls, U+FFFE, U+FFFF) and
/// every malformed UTF-8 sequence written as U+FFFD. Returns how many were replaced.
size_t appendXmlText(std::string& out, std::string_view text);

}  // namespace corvane
