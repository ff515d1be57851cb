#pragma once

#include <filesystem>
#include <string>

namespace qorv {

/// The "file:" URI of `file`, which is safe inside a quoted XML literal.
std::string fileUri(const std::filesystem::path& file);

/// What stopped a transform.
enum class XslFailure {
    None,
    StyleSheetNotRead,  ///< `readFile` gave nothing of it, and `takeReadFailure` tells why.
    NoStyleSheet,       ///< It is no XML, or no XSLT style sheet; `detail` says why, with the line where there is one.
    DocumentNotRead,    ///< The document or its entity is no well-formed XML; `detail` says where and why.
    AccessRefused,      ///< The style sheet tried what it may not; `detail` says what: "read /etc/hosts".
    StyleSheetStopped,  ///< It ended the transform, or failed as it ran; `detail` holds what it said, if anything.
    EmptyPage,          ///< Its result holds nothing.
    PageNotWritten,     ///< `takeWriteFailure` tells why.
};

struct XslOutcome {
    XslFailure failure = XslFailure::None;
    std::string detail = {};

    explicit operator bool() const { return failure == XslFailure::None; }
};

/// Applies an XSLT 1.0 style sheet to an XML document and writes the result to `html`, only when all went well; what
/// lies at `html` is replaced itself, a link too (`replaceEntry`). The style sheet is read as `readFile` reads, which
/// refuses what is not a file (`takeReadFailure`).
/// Besides those two, the one file that may be read is `entity`, an external parsed entity of the document, which the
/// document refers to once, in the content of its root element; it is parsed straight into its place, and may be far
/// larger than a document may otherwise be. The style sheet can neither write files nor reach the network. The page is
/// written as it is serialised, never held whole. What made no page is told by the outcome, one cause each.
[[nodiscard]] XslOutcome xmlXslToHtmlTransform(const std::filesystem::path& styleSheet,
                                               const std::filesystem::path& document, const std::filesystem::path& html,
                                               const std::filesystem::path& entity);

}  // namespace qorv
