#include "base/xsl_transform.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include <libxml/entities.h>
#include <libxml/hash.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/uri.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltutils.h>

#include "base/files.h"
#include "base/scope.h"

namespace qorv {
namespace {

template <auto release>
struct Releaser {
    template <class T>
    void operator()(T* object) const {
        release(object);
    }
};

template <class T, auto release>
using Owned = std::unique_ptr<T, Releaser<release>>;

void freeText(xmlChar* text) {
    xmlFree(text);
}

using Document = Owned<xmlDoc, xmlFreeDoc>;
using StyleSheet = Owned<xsltStylesheet, xsltFreeStylesheet>;
using Text = Owned<xmlChar, freeText>;

/// While it lives, libxml2 opens only the given URIs and prints no diagnostics. Both hooks are process-wide.
class Sandbox : Pinned {
public:
    explicit Sandbox(std::vector<std::string> readable) {
        readable_ = std::move(readable);
        xmlSetExternalEntityLoader(load);
        xmlSetGenericErrorFunc(nullptr, ignore);
        xsltSetGenericErrorFunc(nullptr, ignore);
    }

    ~Sandbox() {
        xsltSetGenericErrorFunc(nullptr, nullptr);
        xmlSetGenericErrorFunc(nullptr, nullptr);
        xmlSetExternalEntityLoader(previousLoader_);
    }

private:
    static xmlParserInputPtr load(const char* uri, const char* /*publicId*/, xmlParserCtxtPtr parser) {
        if (!uri || std::ranges::find(readable_, uri) == readable_.end()) return nullptr;
        return xmlNewInputFromFile(parser, uri);
    }

    static void ignore(void* /*context*/, const char* /*format*/, ...) {}

    static inline std::vector<std::string> readable_;
    xmlExternalEntityLoader previousLoader_ = xmlGetExternalEntityLoader();
};

/// Read as every file of the user's is read, so that a pipe or a device in its place is refused and never waited on.
StyleSheet readStyleSheet(const std::filesystem::path& file) {
    const std::optional<std::string> bytes = readFile(file);
    if (!bytes || bytes->size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return nullptr;
    Document source(xmlReadMemory(bytes->data(), static_cast<int>(bytes->size()), fileUri(file).c_str(), nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOCDATA));
    StyleSheet style(source ? xsltParseStylesheetDoc(source.get()) : nullptr);
    if (style) static_cast<void>(source.release());  // The style sheet owns it now.
    return style;
}

Document apply(xsltStylesheet& style, xmlDoc& source) {
    const Owned<xsltSecurityPrefs, xsltFreeSecurityPrefs> rules(xsltNewSecurityPrefs());
    for (const auto action : {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                              XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
        xsltSetSecurityPrefs(rules.get(), action, xsltSecurityForbid);

    const Owned<xsltTransformContext, xsltFreeTransformContext> run(xsltNewTransformContext(&style, &source));
    if (!run || xsltSetCtxtSecurityPrefs(rules.get(), run.get()) != 0) return nullptr;

    Document result(xsltApplyStylesheetUser(&style, &source, nullptr, nullptr, nullptr, run.get()));
    if (run->state != XSLT_STATE_OK) return nullptr;
    return result;
}

/// Once an entity has been put in place of its reference, the parser keeps a second copy of its content with the
/// entity itself. That copy is never read again, and for a large external entity it would double the memory of the
/// document, so it goes. Content that is shared with the document tree stays.
void dropEntityCopies(xmlDoc& document) {
    const auto drop = [](void* payload, void* /*data*/, const xmlChar* /*name*/) {
        auto* entity = static_cast<xmlEntity*>(payload);
        for (const xmlNode* node = entity->children; node; node = node->next)
            if (node->parent != reinterpret_cast<xmlNode*>(entity)) return;
        xmlFreeNodeList(entity->children);
        entity->children = entity->last = nullptr;
    };
    for (const xmlDtd* subset : {document.intSubset, document.extSubset})
        if (subset && subset->entities) xmlHashScan(static_cast<xmlHashTable*>(subset->entities), drop, nullptr);
}

}  // namespace

std::string fileUri(const std::filesystem::path& file) {
    const std::string path = std::filesystem::absolute(file).lexically_normal().string();
    const Text escaped(xmlURIEscapeStr(reinterpret_cast<const xmlChar*>(path.c_str()), BAD_CAST "/"));
    return "file://" + std::string(reinterpret_cast<const char*>(escaped.get()));
}

bool xmlXslToHtmlTransform(const std::filesystem::path& styleSheet, const std::filesystem::path& document,
                           const std::filesystem::path& html, const std::filesystem::path& entity) {
    xmlInitParser();
    const Sandbox sandbox({fileUri(styleSheet), fileUri(document), fileUri(entity)});

    const StyleSheet style = readStyleSheet(styleSheet);
    if (!style) return false;

    // The entity may be far larger than the parser's default limits allow.
    constexpr int kOptions = XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOBLANKS;
    Document source(xmlReadFile(fileUri(document).c_str(), nullptr, kOptions));
    if (!source) return false;
    dropEntityCopies(*source);
    const Document result = apply(*style, *source);
    source.reset();  // the text of the page takes its place
    if (!result) return false;

    xmlChar* bytes = nullptr;
    int size = 0;
    const int failure = xsltSaveResultToString(&bytes, &size, result.get(), style.get());
    const Text page(bytes);
    return failure == 0 && page &&
           replaceEntry(html, std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)));
}

}  // namespace qorv
