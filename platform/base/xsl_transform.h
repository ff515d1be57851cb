#pragma once

#include <filesystem>
#include <string>

namespace qorv {

/// The "file:" URI of `file`, which is safe inside a quoted XML literal.
std::string fileUri(const std::filesystem::path& file);

/// Applies an XSLT 1.0 style sheet to an XML document and writes the result to `html`, only when all went well; what
/// lies at `html` is replaced itself, a link too (`replaceEntry`). The style sheet is read as `readFile` reads, which
/// refuses what is not a file (`takeReadFailure`).
/// Besides those two, the one file that may be read is `entity`, an external parsed entity of the document, which the
/// document refers to once, in the content of its root element; it is parsed straight into its place, and may be far
/// larger than a document may otherwise be. The style sheet can neither write files nor reach the network. The page is
/// written as it is serialised, never held whole; a write that fails leaves `takeWriteFailure` the system's reason.
bool xmlXslToHtmlTransform(const std::filesystem::path& styleSheet, const std::filesystem::path& document,
                           const std::filesystem::path& html, const std::filesystem::path& entity);

}  // namespace qorv
