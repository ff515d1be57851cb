#include "drawing/runtime_class.h"

#include <map>
#include <utility>

#include "drawing/status.h"

namespace qorv {
namespace {

struct ClassTable {
    std::map<std::string_view, const RuntimeClass*> byName;
    std::map<std::pair<const RuntimeClass*, const RuntimeClass*>, std::unique_ptr<RuntimeObject>> extensions;
};

ClassTable& classTable() {
    static ClassTable table;
    return table;
}

std::uint16_t nextStaticId() {
    static std::uint16_t last = 0;
    return ++last;
}

}  // namespace

const RuntimeClass& RuntimeObject::desc() {
    static const RuntimeClass descriptor({.name = "RuntimeObject"}, nullptr, nullptr);
    return descriptor;
}

bool RuntimeObject::isKindOf(const RuntimeClass& base) const {
    return isA().isDerivedFrom(base);
}

RuntimeClass::RuntimeClass(const ClassInfo& info, const RuntimeClass* parent, Factory factory)
    : info_(info), parent_(parent), factory_(factory), staticId_(nextStaticId()) {}

bool RuntimeClass::isDerivedFrom(const RuntimeClass& base) const {
    for (const RuntimeClass* ancestor = this; ancestor; ancestor = ancestor->parent_) {
        if (ancestor == &base) return true;
    }
    return false;
}

void registerClass(const RuntimeClass& runtimeClass) {
    const auto entry = classTable().byName.try_emplace(runtimeClass.name(), &runtimeClass).first;
    if (entry->second != &runtimeClass) throw DrawingMisuse("Class mismatch");
}

void unregisterClass(const RuntimeClass& runtimeClass) {
    if (findClass(runtimeClass.name()) == &runtimeClass) classTable().byName.erase(runtimeClass.name());
    std::erase_if(classTable().extensions, [&](const auto& entry) { return entry.first.first == &runtimeClass; });
}

const RuntimeClass* findClass(std::string_view name) {
    const auto entry = classTable().byName.find(name);
    return entry == classTable().byName.end() ? nullptr : entry->second;
}

std::vector<const RuntimeClass*> classesDerivedFrom(const RuntimeClass& base) {
    std::vector<const RuntimeClass*> classes;
    for (const auto& entry : classTable().byName) {
        if (entry.second->isDerivedFrom(base)) classes.push_back(entry.second);
    }
    return classes;
}

void setProtocolExtension(const RuntimeClass& runtimeClass, const RuntimeClass& protocol,
                          std::unique_ptr<RuntimeObject> extension) {
    auto& extensions = classTable().extensions;
    if (extension) {
        extensions[{&runtimeClass, &protocol}] = std::move(extension);
    } else {
        extensions.erase({&runtimeClass, &protocol});
    }
}

RuntimeObject* findProtocolExtension(const RuntimeClass& runtimeClass, const RuntimeClass& protocol) {
    const auto& extensions = classTable().extensions;
    for (const RuntimeClass* ancestor = &runtimeClass; ancestor; ancestor = ancestor->parent()) {
        if (const auto entry = extensions.find({ancestor, &protocol}); entry != extensions.end()) {
            return entry->second.get();
        }
    }
    return nullptr;
}

}  // namespace qorv
