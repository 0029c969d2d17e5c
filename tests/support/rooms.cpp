/*
 * Finds a line's room by searching the context for fixed words and reading the decimal digits
 * straight after them.
 */
#include "support/rooms.h"

#include <cctype>

namespace {

std::optional<std::size_t> numberAfter(std::string_view context, std::string_view words) {
  const std::size_t at = context.find(words);
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t k = at + words.size();
  if (k >= context.size() || !std::isdigit(static_cast<unsigned char>(context[k]))) return std::nullopt;
  std::size_t n = 0;
  for (; k < context.size() && std::isdigit(static_cast<unsigned char>(context[k])); ++k)
    n = n * 10 + static_cast<std::size_t>(context[k] - '0');
  return n;
}

}  // namespace

std::optional<std::size_t> roomOfLine(std::string_view context, std::size_t line, std::size_t lines) {
  if (line + 1 == lines)
    if (const auto last = numberAfter(context, "the last line max ")) return last;
  return numberAfter(context, "max ");
}
