#include "base/xsl_transform.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/uri.h>
#include <libxslt/imports.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltutils.h>

#include "base/files.h"
#include "base/scope.h"
#include "base/text.h"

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

/// While it lives, libxml2 opens only the given URIs, and what it and libxslt would print is kept, so that a failure
/// can say why. The hooks are process-wide.
class Sandbox : Pinned {
public:
    explicit Sandbox(std::vector<std::string> readable) {
        readable_ = std::move(readable);
        said_.clear();
        refused_.clear();
        xmlResetLastError();
        xmlSetExternalEntityLoader(load);
        xmlSetGenericErrorFunc(nullptr, collect);
        xsltSetGenericErrorFunc(nullptr, collect);
    }

    ~Sandbox() {
        xsltSetGenericErrorFunc(nullptr, nullptr);
        xmlSetGenericErrorFunc(nullptr, nullptr);
        xmlSetExternalEntityLoader(previousLoader_);
    }

    /// Forbids a style sheet to write, to make folders and to reach the network, and to read any file but those given.
    static void guard(xsltSecurityPrefs& rules) {
        xsltSetSecurityPrefs(&rules, XSLT_SECPREF_READ_FILE, refuse<XSLT_SECPREF_READ_FILE>);
        xsltSetSecurityPrefs(&rules, XSLT_SECPREF_WRITE_FILE, refuse<XSLT_SECPREF_WRITE_FILE>);
        xsltSetSecurityPrefs(&rules, XSLT_SECPREF_CREATE_DIRECTORY, refuse<XSLT_SECPREF_CREATE_DIRECTORY>);
        xsltSetSecurityPrefs(&rules, XSLT_SECPREF_READ_NETWORK, refuse<XSLT_SECPREF_READ_NETWORK>);
        xsltSetSecurityPrefs(&rules, XSLT_SECPREF_WRITE_NETWORK, refuse<XSLT_SECPREF_WRITE_NETWORK>);
    }

    /// What the style sheet tried and was refused first, such as "read /etc/hosts"; empty when it tried nothing so.
    static const std::string& firstRefused() {
        static const std::string kNone;
        return refused_.empty() ? kNone : refused_.front();
    }

    /// What libxslt said, its lines joined by "; ".
    static std::string said() {
        std::vector<std::string_view> lines;
        for (const std::string_view line : split(said_, '\n'))
            if (!trim(line).empty()) lines.push_back(trim(line));
        return fmt::format("{}", fmt::join(lines, "; "));
    }

private:
    static constexpr std::string_view verbOf(xsltSecurityOption option) {
        switch (option) {
        case XSLT_SECPREF_READ_FILE: return "read";
        case XSLT_SECPREF_WRITE_FILE: return "write";
        case XSLT_SECPREF_CREATE_DIRECTORY: return "make the folder";
        case XSLT_SECPREF_READ_NETWORK: return "reach";
        case XSLT_SECPREF_WRITE_NETWORK: return "write to";
        }
        return "reach";
    }

    template <xsltSecurityOption Option>
    static int refuse(xsltSecurityPrefs* /*rules*/, xsltTransformContext* /*run*/, const char* value) {
        refused_.push_back(fmt::format("{} {}", verbOf(Option), value ? value : ""));
        return 0;
    }

    static xmlParserInputPtr load(const char* uri, const char* /*publicId*/, xmlParserCtxtPtr parser) {
        if (uri && std::ranges::find(readable_, uri) != readable_.end()) return xmlNewInputFromFile(parser, uri);
        refused_.push_back(fmt::format("read {}", uri ? uri : ""));
        return nullptr;
    }

    static void collect(void* /*context*/, const char* format, ...) {
        // Enough to say why; a style sheet that says more is cut short.
        constexpr std::size_t kMostKept = 2000;
        if (said_.size() >= kMostKept) return;
        std::array<char, 1024> text{};
        va_list arguments;
        va_start(arguments, format);
        const int written = std::vsnprintf(text.data(), text.size(), format, arguments);
        va_end(arguments);
        if (written > 0)
            said_.append(text.data(), std::min<std::size_t>(static_cast<std::size_t>(written), text.size() - 1));
    }

    static inline std::vector<std::string> readable_;
    static inline std::string said_;
    static inline std::vector<std::string> refused_;
    xmlExternalEntityLoader previousLoader_ = xmlGetExternalEntityLoader();
};

/// Why libxml2 last failed to parse: "line 3: Opening and ending tag mismatch"; what libxslt said where it did not.
std::string parseFault() {
    const xmlError* error = xmlGetLastError();
    if (!error || !error->message) return Sandbox::said();
    const std::string message(trim(error->message));
    return error->line > 0 ? fmt::format("line {}: {}", error->line, message) : message;
}

/// Read as every file of the user's is read, so that a pipe or a device in its place is refused and never waited on.
StyleSheet readStyleSheet(const std::filesystem::path& file, XslOutcome& outcome) {
    const std::optional<std::string> bytes = readFile(file);
    if (!bytes) {
        outcome = {XslFailure::StyleSheetNotRead};
        return nullptr;
    }
    if (bytes->size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        outcome = {XslFailure::NoStyleSheet, "it is too large"};
        return nullptr;
    }
    Document source(xmlReadMemory(bytes->data(), static_cast<int>(bytes->size()), fileUri(file).c_str(), nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOCDATA));
    if (!source) {
        outcome = {XslFailure::NoStyleSheet, parseFault()};
        return nullptr;
    }
    StyleSheet style(xsltParseStylesheetDoc(source.get()));
    if (!style) {
        // One that imports or includes another file is refused that file.
        outcome = Sandbox::firstRefused().empty() ? XslOutcome{XslFailure::NoStyleSheet, Sandbox::said()}
                                                  : XslOutcome{XslFailure::AccessRefused, Sandbox::firstRefused()};
        return nullptr;
    }
    static_cast<void>(source.release());  // The style sheet owns it now.
    return style;
}

Document apply(xsltStylesheet& style, xmlDoc& source, XslOutcome& outcome) {
    const Owned<xsltSecurityPrefs, xsltFreeSecurityPrefs> rules(xsltNewSecurityPrefs());
    const Owned<xsltTransformContext, xsltFreeTransformContext> run(xsltNewTransformContext(&style, &source));
    if (rules) Sandbox::guard(*rules);
    if (!rules || !run || xsltSetCtxtSecurityPrefs(rules.get(), run.get()) != 0) {
        outcome = {XslFailure::StyleSheetStopped, "there is not enough memory"};
        return nullptr;
    }
    Document result(xsltApplyStylesheetUser(&style, &source, nullptr, nullptr, nullptr, run.get()));
    if (run->state == XSLT_STATE_OK) return result;
    outcome = Sandbox::firstRefused().empty() ? XslOutcome{XslFailure::StyleSheetStopped, Sandbox::said()}
                                              : XslOutcome{XslFailure::AccessRefused, Sandbox::firstRefused()};
    return nullptr;
}

/// The document's one reference to `entity`, an external parsed entity, which is a child of its root element; nothing
/// where it has another reference, or none.
xmlNode* referenceTo(xmlDoc& document, const std::string& entity) {
    const xmlNode* root = xmlDocGetRootElement(&document);
    xmlNode* found = nullptr;
    for (xmlNode* node = root ? root->children : nullptr; node; node = node->next) {
        if (node->type != XML_ENTITY_REF_NODE) continue;
        const xmlEntity* declared = xmlGetDocEntity(&document, node->name);
        if (found || !declared || declared->etype != XML_EXTERNAL_GENERAL_PARSED_ENTITY || !declared->URI ||
            entity != reinterpret_cast<const char*>(declared->URI))
            return nullptr;
        found = node;
    }
    return found;
}

/// Puts `content`, a list of nodes, in the place of `reference`, and joins text that then meets text, as a parser
/// that substitutes the entity joins it.
void replaceReference(xmlNode& reference, xmlNode* content) {
    xmlNode* parent = reference.parent;
    std::vector<xmlNode*> following;
    for (xmlNode* node = reference.next; node; node = node->next) following.push_back(node);
    xmlUnlinkNode(&reference);
    xmlFreeNode(&reference);
    for (xmlNode* node : following) xmlUnlinkNode(node);
    for (xmlNode* node = content; node;) {
        xmlNode* next = node->next;
        node->next = node->prev = nullptr;
        xmlAddChild(parent, node);
        node = next;
    }
    for (xmlNode* node : following) xmlAddChild(parent, node);
}

/// `document` with the content of `entity`, its one external entity, in place of the reference to it, as a parser that
/// substitutes entities puts it there, but parsed only once, straight into the document: such a parser keeps a copy
/// of the content with the entity, which for a large entity doubles the memory that the document takes.
Document readWithEntity(const std::filesystem::path& document, const std::filesystem::path& entity, int options) {
    const Owned<xmlParserCtxt, xmlFreeParserCtxt> parser(xmlNewParserCtxt());
    if (!parser) return nullptr;
    // Read without the entity, whose reference stays in the tree to be replaced.
    Document read(xmlCtxtReadFile(parser.get(), fileUri(document).c_str(), nullptr, options & ~XML_PARSE_NOENT));
    const std::string uri = fileUri(entity);
    xmlNode* reference = read ? referenceTo(*read, uri) : nullptr;
    if (!reference) return nullptr;

    // The entity is parsed in the context of the document, with the same options, as its reference would have it.
    if (xmlCtxtUseOptions(parser.get(), options) != 0) return nullptr;
    parser->myDoc = read.get();
    xmlNode* content = nullptr;
    const int failure = xmlParseCtxtExternalEntity(parser.get(), BAD_CAST uri.c_str(), nullptr, &content);
    parser->myDoc = nullptr;
    if (failure != 0) {
        xmlFreeNodeList(content);
        return nullptr;
    }
    replaceReference(*reference, content);
    return read;
}

/// Writes `result` onto `file` in the encoding and the form that `style` gives its output, block by block as it is
/// serialised. False with the system's reason in `errno` when a write fails, and with `ENOMEM` when serialising fails
/// otherwise, which only a lack of memory makes it do.
bool writePage(const FileHandle& file, xmlDoc& result, xsltStylesheet& style) {
    struct Sink {
        const FileHandle& file;
        int error = 0;
    } sink{file};
    const auto write = [](void* context, const char* bytes, int size) {
        auto& into = *static_cast<Sink*>(context);
        if (into.file.write(std::string_view(bytes, static_cast<std::size_t>(size)))) return size;
        into.error = errno;
        return -1;
    };
    // The encoding that the style sheet, or the nearest that it imports, names.
    const xmlChar* encoding = nullptr;
    for (xsltStylesheet* sheet = &style; sheet && !encoding; sheet = xsltNextImport(sheet)) encoding = sheet->encoding;
    xmlCharEncodingHandler* encoder =
        encoding ? xmlFindCharEncodingHandler(reinterpret_cast<const char*>(encoding)) : nullptr;
    // UTF-8 is what the tree holds already.
    if (encoder && xmlStrEqual(BAD_CAST encoder->name, BAD_CAST "UTF-8")) encoder = nullptr;
    xmlOutputBuffer* output = xmlOutputBufferCreateIO(write, nullptr, &sink, encoder);
    if (!output) {
        errno = ENOMEM;
        return false;
    }
    const bool serialised = xsltSaveResultTo(output, &result, &style) >= 0;
    const bool flushed = xmlOutputBufferClose(output) >= 0;
    if (serialised && flushed && sink.error == 0) return true;
    errno = sink.error != 0 ? sink.error : ENOMEM;
    return false;
}

}  // namespace

std::string fileUri(const std::filesystem::path& file) {
    const std::string path = std::filesystem::absolute(file).lexically_normal().string();
    const Text escaped(xmlURIEscapeStr(reinterpret_cast<const xmlChar*>(path.c_str()), BAD_CAST "/"));
    return "file://" + std::string(reinterpret_cast<const char*>(escaped.get()));
}

XslOutcome xmlXslToHtmlTransform(const std::filesystem::path& styleSheet, const std::filesystem::path& document,
                                 const std::filesystem::path& html, const std::filesystem::path& entity) {
    xmlInitParser();
    const Sandbox sandbox({fileUri(styleSheet), fileUri(document), fileUri(entity)});

    XslOutcome outcome;
    const StyleSheet style = readStyleSheet(styleSheet, outcome);
    if (!style) return outcome;

    // The entity may be far larger than the parser's default limits allow. Short texts are kept in their nodes.
    constexpr int kOptions =
        XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOBLANKS | XML_PARSE_COMPACT;
    xmlResetLastError();
    Document source = readWithEntity(document, entity, kOptions);
    if (!source) return {XslFailure::DocumentNotRead, parseFault()};
    const Document result = apply(*style, *source, outcome);
    source.reset();  // the page is written from the result alone
    if (!result) return outcome;
    // A result of nothing is no page.
    if (!result->children) return {XslFailure::EmptyPage};
    if (!replaceEntry(html, [&](const FileHandle& file) { return writePage(file, *result, *style); }))
        return {XslFailure::PageNotWritten};
    return {};
}

}  // namespace qorv
