#pragma once

#include <any>
#include <string>
#include <vector>

#include "query/query_helpers.h"

namespace qorv {

/// The query that the user interface has chosen, known by its stored id or its external id.
class QorvQssSimpleQuery {
public:
    /// The user interface's own two notifications. The module only passes their arguments on.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onNotification0(const std::any& first, const std::any& second, const std::any& third) = 0;
        virtual void onNotification1(const std::any& first, const std::any& second, const std::any& third) = 0;
    };

    QorvQssSimpleQuery() = default;
    QorvQssSimpleQuery(std::string name, RecordId storedId, const Guid& externalId)
        : name_(std::move(name)), storedId_(storedId), externalId_(externalId) {}

    const std::string& getName() const { return name_; }
    RecordId getStoredId() const { return storedId_; }
    const Guid& getExternalId() const { return externalId_; }

    /// Becomes the module's current query.
    void loadCurrent();
    /// Takes the name and the stored id from the current project, by the external id.
    void refresh();
    /// Takes the external id from the current project, by the stored id.
    void resolveExternalId();
    /// Makes `query` the module's current query, unless it has an external id already. Null makes none current.
    static void makeCurrent(QorvQssSimpleQuery* query);

    /// Adds the current project's queries and sorts by name; then adds an empty entry, for choosing none.
    static void listStoredQueryNames(std::vector<StoredQueryName>& names);
    static bool lessNoCase(const StoredQueryName& a, const StoredQueryName& b);

    /// The caller keeps ownership; null removes it.
    static void setListener(Listener* listener);
    static void notifyListener0(const std::any& first, const std::any& second, const std::any& third);
    static void notifyListener1(const std::any& first, const std::any& second, const std::any& third);

private:
    std::string name_;
    RecordId storedId_ = 0;
    Guid externalId_;
};

}  // namespace qorv
