/*
 * Builds the names of staged and temporary files and reads them back, from the text alone, without
 * asking the file system. parseNameBeside tries the temporary form, then the staged one, whose
 * GUIDs come off from the right. parseStagedNameOf and isNameBeside build on it and use the known
 * file name to settle what the name alone leaves open.
 */
#include "base/names_beside.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/guid.h"
#include "base/text.h"

namespace qorv {
namespace {

constexpr std::string_view kStagedSuffix = ".staged";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kGuidLength = 36;
/// A process number has at most this many digits here, and so always fits an int.
constexpr std::size_t kMostWriterDigits = 9;

bool isGuidText(std::string_view text) {
    // Guid::parse also takes the 38-character form in braces, which the length check keeps out.
    return text.size() == kGuidLength && Guid::parse(text).has_value();
}

/// Takes ".GUID" off the end of `text`, and gives the GUID.
std::optional<std::string_view> takeGuid(std::string_view& text) {
    // Needs at least 38 characters: one that stays, the dot and the GUID. So what is left in
    // `text` after a GUID is taken is never empty.
    if (text.size() <= kGuidLength + 1 || text[text.size() - kGuidLength - 1] != '.') return std::nullopt;
    const std::string_view guid = text.substr(text.size() - kGuidLength);
    if (!isGuidText(guid)) return std::nullopt;
    text.remove_suffix(kGuidLength + 1);
    return guid;
}

std::optional<NameBeside> parseStaged(std::string_view name) {
    if (!name.ends_with(kStagedSuffix)) return std::nullopt;
    name.remove_suffix(kStagedSuffix.size());
    const std::optional<std::string_view> token = takeGuid(name);
    if (!token) return std::nullopt;
    // The token stands last and was taken first; a GUID before it is read as the owner.
    // "a.G1.G2.staged", with G1 and G2 for GUIDs, gives file "a", owner G1 and token G2, even if
    // the file is really called "a.G1".
    const std::optional<std::string_view> owner = takeGuid(name);
    return NameBeside{NameBeside::Kind::Staged, std::string(name), std::string(owner.value_or("")),
                      std::string(*token)};
}

std::optional<NameBeside> parseTemporary(std::string_view name) {
    if (!name.starts_with('.') || !name.ends_with(kTemporarySuffix)) return std::nullopt;
    // For ".tmp" itself the count wraps round and `rest` becomes "tmp", which is refused below for
    // want of a dot.
    const std::string_view rest = name.substr(1, name.size() - 1 - kTemporarySuffix.size());
    // The last dot sets off the process number, so ".a.dwg.123.tmp" gives "a.dwg" and 123, and a
    // purpose before the number stays part of `file`.
    const std::size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    const std::string_view digits = rest.substr(dot + 1);
    if (digits.empty() || digits.size() > kMostWriterDigits ||
        !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    NameBeside temporary{NameBeside::Kind::Temporary, std::string(rest.substr(0, dot))};
    temporary.writer = std::stoi(std::string(digits));
    return temporary;
}

}  // namespace

std::string stagedName(std::string_view file, std::string_view owner, std::string_view token) {
    return owner.empty() ? fmt::format("{}.{}{}", file, token, kStagedSuffix)
                         : fmt::format("{}.{}.{}{}", file, owner, token, kStagedSuffix);
}

std::string temporaryName(std::string_view name, int writer, std::string_view purpose) {
    return purpose.empty() ? fmt::format(".{}.{}{}", name, writer, kTemporarySuffix)
                           : fmt::format(".{}.{}.{}{}", name, purpose, writer, kTemporarySuffix);
}

std::optional<NameBeside> parseNameBeside(std::string_view name) {
    if (std::optional<NameBeside> temporary = parseTemporary(name)) return temporary;
    std::optional<NameBeside> staged = parseStaged(name);
    if (staged && staged->file.empty()) return std::nullopt;
    return staged;
}

std::optional<NameBeside> parseStagedNameOf(std::string_view name, std::string_view file) {
    std::optional<NameBeside> staged = parseNameBeside(name);
    if (!staged || staged->kind != NameBeside::Kind::Staged) return std::nullopt;
    if (staged->file == file) return staged;
    // "FILE.TOKEN.staged" of a FILE whose name ends in a GUID.
    if (staged->owner.empty() || staged->file + "." + staged->owner != file) return std::nullopt;
    // What was read as the owner goes back to the file's name: asked about "a.G1", the name
    // "a.G1.G2.staged" now gives that file, no owner and token G2.
    staged->file = std::string(file);
    staged->owner.clear();
    return staged;
}

bool isNameBeside(std::string_view name, std::string_view file, LetterCase letterCase) {
    // Lowering the whole name also lets ".STAGED" and ".TMP" match the lower-case suffixes.
    if (letterCase == LetterCase::Ignored) return isNameBeside(toLower(name), toLower(file), LetterCase::Exact);
    const std::optional<NameBeside> beside = parseNameBeside(name);
    if (!beside) return false;
    if (beside->kind == NameBeside::Kind::Staged) return parseStagedNameOf(name, file).has_value();
    // The prefix covers scratch copies, "a.dwg.PURPOSE", and temporaries of staged names,
    // "a.dwg.TOKEN.staged". The added dot keeps "a.dwg2" from passing for "a.dwg".
    return beside->file == file || beside->file.starts_with(std::string(file) + ".");
}

}  // namespace qorv
