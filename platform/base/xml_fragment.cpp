#include "base/xml_fragment.h"

#include <algorithm>
#include <limits>
#include <memory>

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

}  // namespace

std::optional<XmlFault> findXmlFault(std::string_view content) {
    if (content.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) - kOpen.size() - kClose.size())
        return XmlFault{1, "too long"};
    xmlInitParser();
    // A handler with no callbacks builds nothing and reports nothing; the context keeps the first fatal error.
    xmlSAXHandler handler{};
    handler.initialized = XML_SAX2_MAGIC;
    const std::unique_ptr<xmlParserCtxt, ContextReleaser> parser(
        xmlCreatePushParserCtxt(&handler, nullptr, kOpen.data(), static_cast<int>(kOpen.size()), nullptr));
    if (!parser) return XmlFault{1, "out of memory"};
    xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    const bool parsed = xmlParseChunk(parser.get(), content.data(), static_cast<int>(content.size()), 0) == 0 &&
                        xmlParseChunk(parser.get(), kClose.data(), static_cast<int>(kClose.size()), 1) == 0 &&
                        parser->wellFormed;
    if (parsed) return std::nullopt;
    const xmlError* error = xmlCtxtGetLastError(parser.get());
    if (!error) return XmlFault{1, "not well-formed"};
    // The parser's words may run over several lines.
    std::string message = error->message ? error->message : "not well-formed";
    std::ranges::replace(message, '\n', ' ');
    return XmlFault{static_cast<std::size_t>(std::max(error->line, 1)), std::string(trim(message))};
}

}  // namespace qorv
