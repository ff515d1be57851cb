#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include <fmt/format.h>

#include "base/files.h"

namespace qorv::cli {

/// The project folder as the command line gave it with -C; none where it gave none, and the current folder is the
/// project's. Every command line that a message advises names the project so, to work from where it was typed.
void setProjectAsGiven(std::optional<std::string> folder);
const std::optional<std::string>& projectAsGiven();

/// `word` as the shell takes it whole: as it stands when it holds nothing that the shell would split or expand,
/// otherwise in double quotes.
std::string shellWord(std::string_view word);

/// A command line that a message advises, in single quotes: "'velmora -C job network create B'". `command` is what
/// follows the project, typed as it stands; `project`, when given, follows -C as one word.
std::string commandLineIn(const std::optional<std::string>& project, std::string_view command);

/// `command` with each of `args` in it as `shellWord` puts it.
template <typename... Args>
std::string withShellWords(fmt::format_string<Args...> command, Args&&... args) {
    return std::apply(
        [&](const auto&... words) { return fmt::vformat(fmt::string_view(command), fmt::make_format_args(words...)); },
        std::tuple{shellWord(fmt::format("{}", args))...});
}

/// `commandLineIn` the project as the command line gave it. Each of `args` is put in `command` as one word, quoted
/// where it needs it; the placeholders of `command`, such as NAME, stand for what the user is to type.
template <typename... Args>
std::string commandToType(fmt::format_string<Args...> command, Args&&... args) {
    return commandLineIn(projectAsGiven(), withShellWords(command, std::forward<Args>(args)...));
}

/// Likewise in the project in `folder`, which the message names for itself.
template <typename... Args>
std::string commandToTypeIn(const Path& folder, fmt::format_string<Args...> command, Args&&... args) {
    return commandLineIn(folder.string(), withShellWords(command, std::forward<Args>(args)...));
}

}  // namespace qorv::cli
