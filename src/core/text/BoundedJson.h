#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string_view>

namespace ostrel::text {

// The deepest nesting of arrays and objects that JSON from outside (a lookup service, the
// network-management helper) may have. Real answers nest a few levels; a value nested a million
// times would exhaust the stack of every recursive walk over it (dump, comparison, copy).
inline constexpr int kMaxJsonDepth = 64;

namespace detail {

// The library's own tree builder, stopping the parse at the first array or object too deep.
template <typename TJson>
class TBoundedJsonBuilder : public nlohmann::detail::json_sax_dom_parser<TJson> {
  using TBase = nlohmann::detail::json_sax_dom_parser<TJson>;

public:
  TBoundedJsonBuilder(TJson& result, int maxDepth) : TBase(result, false), FMaxDepth(maxDepth) {}

  // The library calls these by its own names.
  bool start_object(std::size_t size) { // NOLINT(readability-identifier-naming)
    return ++FDepth <= FMaxDepth && TBase::start_object(size);
  }
  bool start_array(std::size_t size) { // NOLINT(readability-identifier-naming)
    return ++FDepth <= FMaxDepth && TBase::start_array(size);
  }
  bool end_object() { // NOLINT(readability-identifier-naming)
    --FDepth;
    return TBase::end_object();
  }
  bool end_array() { // NOLINT(readability-identifier-naming)
    --FDepth;
    return TBase::end_array();
  }

private:
  int FMaxDepth;
  int FDepth = 0;
};

} // namespace detail

// Parses JSON from outside without exceptions: the result is discarded (is_discarded()) when
// the text is no valid JSON or nests arrays and objects deeper than maxDepth. The parse stops
// at the first level too deep and keeps its own stack on the heap, so it costs no recursion.
template <typename TJson = nlohmann::json>
[[nodiscard]] TJson ParseBoundedJson(std::string_view text, int maxDepth = kMaxJsonDepth) {
  TJson result;
  detail::TBoundedJsonBuilder<TJson> builder(result, maxDepth);
  bool parsed = false;
  try {
    parsed = TJson::sax_parse(text, &builder) && !builder.is_errored();
  } catch (const nlohmann::json::exception&) {
    parsed = false;
  }
  return parsed ? result : TJson(TJson::value_t::discarded);
}

} // namespace ostrel::text
