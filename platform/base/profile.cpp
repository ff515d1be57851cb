#include "base/profile.h"

#include <fmt/format.h>

#include "base/environment.h"
#include "base/files.h"
#include "base/numbers.h"
#include "base/text.h"

namespace qorv {
namespace {

/// Quotes keep blanks at the ends, and the escapes keep a value on one line.
std::string quote(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        case '\\': quoted += "\\\\"; break;
        default: quoted += c;
        }
    }
    return quoted + '"';
}

/// A text without quotes, as someone may type it, stands for itself.
std::string unquote(std::string_view text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::string(text);
    text = text.substr(1, text.size() - 2);

    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            plain += text[i];
            continue;
        }
        const char escaped = text[++i];
        plain += escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped;
    }
    return plain;
}

template <class Value>
Profile::Found take(const std::string* text, std::optional<Value> read, Value& value) {
    if (!text) return Profile::Found::Nothing;
    if (!read) return Profile::Found::OtherText;
    value = *read;
    return Profile::Found::Value;
}

std::optional<bool> parseSwitch(std::string_view text) {
    if (text == "true" || text == "false") return text == "true";
    return std::nullopt;
}

}  // namespace

std::filesystem::path Profile::file() {
    return userDataFolder() / "profile.ini";
}

std::optional<Profile> Profile::load() {
    Profile profile;
    // A link that leads nowhere is no profile that may be begun anew.
    if (!pathExists(file())) return isLink(file()) ? std::nullopt : std::optional(profile);
    const auto content = readTextFile(file());
    if (!content) return std::nullopt;

    Section* section = nullptr;
    std::string sectionName;
    std::size_t number = 0;
    for (const std::string_view text : splitLines(*content)) {
        ++number;
        const std::string_view line = trim(text);
        if (line.empty() || line.starts_with('#') || line.starts_with(';')) continue;
        if (line.starts_with('[') && line.ends_with(']')) {
            sectionName = line.substr(1, line.size() - 2);
            section = &profile.sections_[sectionName];
            continue;
        }
        const auto equals = line.find('=');
        if (!section || equals == std::string_view::npos) {
            // A slip of a hand that edited the file costs that line, never the user's other settings.
            profile.unclear_.push_back({number, std::string(text)});
            profile.keptLines_[sectionName].emplace_back(text);
            continue;
        }
        (*section)[std::string(trim(line.substr(0, equals)))] = trim(line.substr(equals + 1));
    }
    return profile;
}

bool Profile::save() const {
    const auto keptLinesOf = [&](std::string_view section) {
        std::string lines;
        if (const auto kept = keptLines_.find(section); kept != keptLines_.end())
            for (const std::string& line : kept->second) lines += line + '\n';
        return lines;
    };
    std::string content = keptLinesOf("");
    for (const auto& [name, section] : sections_) {
        content += fmt::format("{}[{}]\n", content.empty() ? "" : "\n", name);
        for (const auto& [key, value] : section) content += fmt::format("{} = {}\n", key, value);
        content += keptLinesOf(name);
    }
    return createFolders(file().parent_path()) && replaceFile(file(), content);
}

const std::string* Profile::find(std::string_view section, std::string_view key) const {
    const auto values = sections_.find(section);
    if (values == sections_.end()) return nullptr;
    const auto value = values->second.find(key);
    return value == values->second.end() ? nullptr : &value->second;
}

Profile::Found Profile::read(std::string_view section, std::string_view key, std::string& value) const {
    const std::string* text = find(section, key);
    return take(text, text ? std::optional(unquote(*text)) : std::nullopt, value);
}

Profile::Found Profile::read(std::string_view section, std::string_view key, bool& value) const {
    const std::string* text = find(section, key);
    return take(text, text ? parseSwitch(*text) : std::nullopt, value);
}

Profile::Found Profile::read(std::string_view section, std::string_view key, std::int32_t& value) const {
    const std::string* text = find(section, key);
    return take(text, text ? parseInteger<std::int32_t>(*text) : std::nullopt, value);
}

Profile::Found Profile::read(std::string_view section, std::string_view key, std::uint32_t& value) const {
    const std::string* text = find(section, key);
    return take(text, text ? parseInteger<std::uint32_t>(*text) : std::nullopt, value);
}

Profile::Found Profile::read(std::string_view section, std::string_view key, double& value) const {
    const std::string* text = find(section, key);
    return take(text, text ? parseDouble(*text) : std::nullopt, value);
}

void Profile::write(std::string_view section, std::string_view key, const std::string& value) {
    store(section, key, quote(value));
}

void Profile::write(std::string_view section, std::string_view key, bool value) {
    store(section, key, fmt::to_string(value));
}

void Profile::write(std::string_view section, std::string_view key, std::int32_t value) {
    store(section, key, fmt::to_string(value));
}

void Profile::write(std::string_view section, std::string_view key, std::uint32_t value) {
    store(section, key, fmt::to_string(value));
}

void Profile::write(std::string_view section, std::string_view key, double value) {
    store(section, key, fmt::to_string(value));
}

void Profile::store(std::string_view section, std::string_view key, std::string text) {
    sections_[std::string(section)][std::string(key)] = std::move(text);
}

}  // namespace qorv
