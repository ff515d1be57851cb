#pragma once

#include <optional>
#include <string>
#include <string_view>

// The names of the files that this program makes beside a file, which nothing else gives:
//
//   staged     "FILE.OWNER.TOKEN.staged": a new state of FILE that waits to take its place. OWNER is the GUID of the
//              project that staged it; names of older saves leave it out, "FILE.TOKEN.staged".
//   temporary  ".NAME.PID.tmp": a file that the process PID writes on its way to the name NAME, which is FILE or a
//              staged name of it; a scratch copy of FILE for PURPOSE is ".FILE.PURPOSE.PID.tmp".
//
// GUIDs stand in their 36 characters, without braces. Projects record staged names, and stopped runs of older builds
// leave both kinds, so neither ever changes.

namespace qorv {

struct NameBeside {
    enum class Kind { Staged, Temporary };
    Kind kind = Kind::Staged;
    /// Staged: FILE. Temporary: NAME, followed by the purpose of a scratch copy.
    std::string file;
    /// Staged: the owner's GUID, empty in older names, and the token.
    std::string owner;
    std::string token;
    /// Temporary: the writing process.
    int writer = 0;
};

/// "FILE.OWNER.TOKEN.staged", or without an `owner` "FILE.TOKEN.staged".
std::string stagedName(std::string_view file, std::string_view owner, std::string_view token);
/// ".NAME.PID.tmp", or with a `purpose` ".NAME.PURPOSE.PID.tmp".
std::string temporaryName(std::string_view name, int writer, std::string_view purpose = {});

/// What `name` says when it is one of these; nothing for any other name.
std::optional<NameBeside> parseNameBeside(std::string_view name);
/// A staged name of the file named `file`. Older names give no owner, so `file` tells an owner from a file's name that
/// ends in a GUID.
std::optional<NameBeside> parseStagedNameOf(std::string_view name, std::string_view file);

enum class LetterCase { Exact, Ignored };
/// Whether `name` is a staged name of the file named `file`, a temporary of it or of one of those, or a scratch copy of
/// it. `Ignored` compares as a file system that ignores letter case does.
bool isNameBeside(std::string_view name, std::string_view file, LetterCase letterCase = LetterCase::Exact);

}  // namespace qorv
