/*
 * Builds the command lines that messages advise. The project folder is held once for the whole
 * process and has to be set before a message is made, or the advice lacks its -C.
 */
#include "cli/hints.h"

#include <algorithm>

namespace qorv::cli {
namespace {

std::optional<std::string>& givenProject() {
    static std::optional<std::string> folder;
    return folder;
}

bool isPlain(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_-+./:,=@%").find(c) != std::string_view::npos;
}

}  // namespace

void setProjectAsGiven(std::optional<std::string> folder) {
    givenProject() = std::move(folder);
}

const std::optional<std::string>& projectAsGiven() {
    return givenProject();
}

std::string shellWord(std::string_view word) {
    // An empty word has to be quoted too, or it would vanish from the command line.
    if (!word.empty() && std::ranges::all_of(word, isPlain)) return std::string(word);
    std::string quoted = "\"";
    for (const char c : word) {
        // These four keep a meaning inside double quotes: a$b becomes "a\$b".
        if (c == '"' || c == '\\' || c == '$' || c == '`') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

std::string commandLineIn(const std::optional<std::string>& project, std::string_view command) {
    if (!project) return fmt::format("'velmora {}'", command);
    return fmt::format("'velmora -C {} {}'", shellWord(*project), command);
}

}  // namespace qorv::cli
