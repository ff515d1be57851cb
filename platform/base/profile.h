#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qorv {

/// The user's persistent named values, in sections. They live in "profile.ini" of the user data folder, a UTF-8 text
/// file that may be edited by hand.
class Profile {
public:
    /// The section of the values that belong to the installation, not to a module.
    static constexpr std::string_view kMachineSection = "Machine";

    static std::filesystem::path file();

    /// An empty profile when there is no file yet. Nothing when the file cannot be read, so that it is never saved
    /// over: also for a folder, a device, a pipe or a link that leads nowhere in its place; `takeReadFailure` says
    /// why a read failed. A line that is neither a section, a value nor a comment costs only itself: see
    /// `unclearLines`.
    static std::optional<Profile> load();

    /// A line of the file that `load` could not understand, such as one without its "=", or a value before the first
    /// section. It is read as nothing, and `save` keeps it as it stands, in the section where it stood.
    struct UnclearLine {
        std::size_t number;  ///< From 1.
        std::string text;
    };
    const std::vector<UnclearLine>& unclearLines() const { return unclear_; }

    /// Replaces the file in one step.
    [[nodiscard]] bool save() const;

    /// What a read found under its key.
    enum class Found {
        Nothing,
        Value,
        OtherText,  ///< A text that is no value of the type read, such as "abc" or "-1" for an unsigned number.
    };

    /// Each leaves `value` as it is unless it finds a value of that type. A number must be finite and fit the type.
    Found read(std::string_view section, std::string_view key, std::string& value) const;
    Found read(std::string_view section, std::string_view key, bool& value) const;
    Found read(std::string_view section, std::string_view key, std::int32_t& value) const;
    Found read(std::string_view section, std::string_view key, std::uint32_t& value) const;
    Found read(std::string_view section, std::string_view key, double& value) const;

    void write(std::string_view section, std::string_view key, const std::string& value);
    void write(std::string_view section, std::string_view key, const char* value) = delete;  // Would pass for a bool.
    void write(std::string_view section, std::string_view key, bool value);
    void write(std::string_view section, std::string_view key, std::int32_t value);
    void write(std::string_view section, std::string_view key, std::uint32_t value);
    void write(std::string_view section, std::string_view key, double value);

private:
    using Section = std::map<std::string, std::string, std::less<>>;

    const std::string* find(std::string_view section, std::string_view key) const;
    void store(std::string_view section, std::string_view key, std::string text);

    std::map<std::string, Section, std::less<>> sections_;
    std::vector<UnclearLine> unclear_;
    /// The unclear lines by the section that they stood in; "" before the first.
    std::map<std::string, std::vector<std::string>, std::less<>> keptLines_;
};

}  // namespace qorv
