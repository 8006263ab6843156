#pragma once
// UTF-8 checks (RFC 3629: no overlong forms, no surrogates, nothing past U+10FFFF). JSON text must
// be valid UTF-8, so whatever writes JSON from outside bytes checks them here first.
#include <cstddef>
#include <string_view>

namespace engine {

// The length of the well-formed sequence starting at text[i] (1 for ASCII), or 0 when the bytes
// there are not one (a stray continuation byte, an overlong form, a surrogate, a cut-short tail).
size_t Utf8SequenceLength(std::string_view text, size_t i);
// The offset of the first byte that breaks UTF-8, or npos when the whole text is valid.
size_t InvalidUtf8At(std::string_view text);

}  // namespace engine
