#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/resource_text.h"
#include "engineering/application.h"

namespace qorv {

class DbObject;

/// The name of a command whose body the user interface supplies.
struct CommandRegistration {
    std::string group;
    std::string globalName;
    std::string localName;
    /// Whether the command applies to an object, which may be null.
    bool (*appliesTo)(DbObject*);
};

struct TypeIdRegistration {
    std::uint32_t id;
    std::string_view name;
    std::optional<ResourceText> displayName;
};

enum class DisplaySet { Plan, Model };

struct DisplayRepresentationRegistration {
    std::string className;
    DisplaySet displaySet;
    friend bool operator==(const DisplayRepresentationRegistration&,
                           const DisplayRepresentationRegistration&) = default;
};

/// What the loaded modules have announced to the host.
struct HostRegistry {
    /// The modules that the dynamic linker may unload.
    std::set<ApplicationId> unloadableApplications;
    std::set<std::string, std::less<>> resourceModules;
    std::map<std::string, CommandRegistration, std::less<>> commandsByLocalName;
    std::map<std::uint32_t, TypeIdRegistration> typeIds;
    /// By application name.
    std::map<std::string, std::vector<DisplayRepresentationRegistration>, std::less<>> displayRepresentations;
};

HostRegistry& hostRegistry();

}  // namespace qorv
