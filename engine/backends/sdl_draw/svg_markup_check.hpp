#pragma once
// A strict look at an SVG document's markup before a rasteriser that forgives everything reads it
// (the browser build's): the bytes must be one whole, well-formed XML document whose root element
// is <svg>. A file cut short, tags that do not nest, an unquoted or unclosed attribute, an
// attribute given twice in one tag, a DOCTYPE (entities could expand without bound) or stray text
// after the root are all refused.
#include <string>
#include <string_view>

namespace engine {

// Elements nest at most this deep; deeper is refused rather than walked.
constexpr int kMaxSvgNesting = 100;

// What is wrong with the document's markup, naming the byte offset; empty when it is sound.
std::string SvgMarkupProblem(std::string_view bytes);

// The document with one layer left to draw: the element whose id is `layer` (and what it holds),
// where it sits, its ancestors' attributes standing, every element it refers to kept (<defs>,
// gradients, clip paths) and every other element that draws left out. Empty, with `problem` set,
// for bad markup or a layer the document does not hold ("no layer #ID").
std::string SvgLayerDocument(std::string_view bytes, std::string_view layer, std::string& problem);

}  // namespace engine
