#include "base/xml_fragment.h"

#include <algorithm>
#include <limits>
#include <memory>

#include <fmt/format.h>
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include "base/text.h"

namespace qorv {
namespace {

struct ContextReleaser {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

// Around the content, on the same line as its first and last, so that the lines are counted as the content's own.
constexpr std::string_view kOpen = "<?xml version=\"1.0\" encoding=\"utf-8\"?><content>";
constexpr std::string_view kClose = "</content>";

/// Elements nested deeper than this, the parser's own limit for a document of ordinary size, are refused: a style
/// sheet's templates follow elements down one call each, and would run out of stack on content nested far deeper.
constexpr int kDeepest = 256;

/// How deep the parser is in the elements of the content, and where they first went too deep.
struct Depth {
    xmlParserCtxt* parser = nullptr;
    int elements = 0;
    std::size_t tooDeepAt = 0;
};

void enter(void* context, const xmlChar* /*name*/, const xmlChar* /*prefix*/, const xmlChar* /*uri*/,
           int /*namespaces*/, const xmlChar** /*namespaceList*/, int /*attributes*/, int /*defaulted*/,
           const xmlChar** /*attributeList*/) {
    auto& depth = *static_cast<Depth*>(context);
    // The element around the content is not the content's own.
    if (++depth.elements <= kDeepest + 1 || depth.tooDeepAt != 0) return;
    depth.tooDeepAt = static_cast<std::size_t>(std::max(xmlSAX2GetLineNumber(depth.parser), 1));
    xmlStopParser(depth.parser);
}

void leave(void* context, const xmlChar* /*name*/, const xmlChar* /*prefix*/, const xmlChar* /*uri*/) {
    --static_cast<Depth*>(context)->elements;
}

}  // namespace

std::optional<XmlFault> findXmlFault(std::string_view content) {
    if (content.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) - kOpen.size() - kClose.size())
        return XmlFault{1, "too long"};
    xmlInitParser();
    // A handler that only counts how deep the elements go builds nothing and reports nothing; the context keeps the
    // first fatal error.
    xmlSAXHandler handler{};
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = enter;
    handler.endElementNs = leave;
    Depth depth;
    const std::unique_ptr<xmlParserCtxt, ContextReleaser> parser(
        xmlCreatePushParserCtxt(&handler, &depth, kOpen.data(), static_cast<int>(kOpen.size()), nullptr));
    if (!parser) return XmlFault{1, "out of memory"};
    depth.parser = parser.get();
    xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    const bool parsed = xmlParseChunk(parser.get(), content.data(), static_cast<int>(content.size()), 0) == 0 &&
                        xmlParseChunk(parser.get(), kClose.data(), static_cast<int>(kClose.size()), 1) == 0 &&
                        parser->wellFormed;
    if (depth.tooDeepAt != 0)
        return XmlFault{depth.tooDeepAt, fmt::format("elements are nested more than {} deep", kDeepest)};
    if (parsed) return std::nullopt;
    const xmlError* error = xmlCtxtGetLastError(parser.get());
    if (!error) return XmlFault{1, "not well-formed"};
    // The parser's words may run over several lines.
    std::string message = error->message ? error->message : "not well-formed";
    std::ranges::replace(message, '\n', ' ');
    return XmlFault{static_cast<std::size_t>(std::max(error->line, 1)), std::string(trim(message))};
}

}  // namespace qorv
