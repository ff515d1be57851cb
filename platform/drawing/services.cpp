/*
 * Keeps one process-wide map from class name to service. It stores bare pointers and views of the
 * names, so both must outlive their entry.
 */
#include "drawing/services.h"

#include <map>

namespace qorv {
namespace {

std::map<std::string_view, Service*>& serviceDictionary() {
    static std::map<std::string_view, Service*> services;
    return services;
}

}  // namespace

void registerService(Service& service) {
    serviceDictionary()[service.isA().name()] = &service;
}

void unregisterService(const Service& service) {
    // Matches the address, not the name, so a service that has been replaced does not remove its
    // successor.
    std::erase_if(serviceDictionary(), [&](const auto& entry) { return entry.second == &service; });
}

Service* findService(std::string_view className) {
    const auto entry = serviceDictionary().find(className);
    return entry == serviceDictionary().end() ? nullptr : entry->second;
}

}  // namespace qorv
