/*
 * Keeps the reading purpose per thread; each scope saves the value it replaces, so nested scopes
 * unwind innermost first.
 */
#include "storage/record_reading.h"

#include <utility>

namespace qorv {
namespace {

thread_local RecordReading current = RecordReading::Checked;

}  // namespace

RecordReadingScope::RecordReadingScope(RecordReading reading) : outer_(std::exchange(current, reading)) {}

RecordReadingScope::~RecordReadingScope() {
    current = outer_;
}

RecordReading recordReading() {
    return current;
}

}  // namespace qorv
