/*
 * Completes the counter's refusal with value and domain; the table name is copied before `counter`
 * is moved.
 */
#include "storage/revision.h"

#include <string>

namespace qorv {

void refuseRevision(std::int64_t next, const ValueDomain& domain, WriteRefusal counter) {
    counter.value = next;
    counter.domain = &domain;
    std::string source = counter.table;
    throw QorvMgdMeasureOverflow(std::move(source), std::move(counter));
}

}  // namespace qorv
