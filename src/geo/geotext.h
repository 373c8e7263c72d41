#pragma once

#include <string>
#include <string_view>

namespace corvane {

/// A text from a map file as UTF-8: kept when it is valid UTF-8, else read as code page
/// 936 (a Chinese Shapefile without its .cpg gives its bytes raw).
std::string textFromGdal(std::string_view bytes);

/// Makes `text` fit a table cell, whose line in a point file is comma separated: every
/// comma becomes "，", carriage returns, line feeds and zero bytes go. True when it
/// changed.
bool fitForCell(std::string& text);

/// `text` cut to about `limit` bytes at a character boundary, "…" after it when cut:
/// GDAL may quote a whole file in its message.
std::string shortened(std::string_view text, size_t limit = 300);

/// "sentence（detail）。", or "sentence。" when GDAL or the system gave no detail: their
/// messages are English, so a Chinese sentence says first what went wrong.
std::string withDetail(const std::string& sentence, std::string_view detail);

}  // namespace corvane
