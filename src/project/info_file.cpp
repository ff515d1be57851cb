/*
 * Reads and writes a UTF-16LE text file of typed values, one `"key"=type:"text"` to a line below a
 * fixed header line. Reading passes each line to `readLine`, which keeps what parses in file
 * order; writing puts the entries out in that same order. Changes go through `setEntry`, which
 * holds an existing entry to its type, except that `setVersionEntry` may widen one. The database
 * header is stored as ordinary entries and converted on request.
 */
#include "project/info_file.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "base/encoding.h"
#include "base/numbers.h"
#include "base/text.h"
#include "project/project_files.h"
#include "project/storage_guard.h"
#include "storage/data_source.h"

namespace qorv {
namespace {

constexpr std::string_view kByteOrderMark = "\xFF\xFE";
// Counts the header line too, so that at most 1023 lines after it are read.
constexpr std::size_t kMaxLines = 1024;

/// Either quote may be missing.
std::string_view unquoted(std::string_view text) {
    // A text of one lone quote is used up here, and the next test then sees an empty view.
    if (text.starts_with('"')) text.remove_prefix(1);
    if (text.ends_with('"')) text.remove_suffix(1);
    return text;
}

// Going through the text lets an entry of another type serve too, as long as its text parses as
// such a number.
std::uint32_t versionOf(const TypedValue* value) {
    return value ? parseInteger<std::uint32_t>(toText(*value)).value_or(0) : 0;
}

}  // namespace

QorvSvStatus QorvSvSurveySdbxInfo::read(const Path& path) {
    const std::optional<std::string> bytes = readFile(path);
    // Up to here nothing has changed: a file that cannot be read leaves the path, header and
    // entries as they were. A failure further down finds them already replaced.
    if (!bytes) return QorvSvStatus::InfoFileFailed;
    setPath(path);
    header_.clear();
    entries_.clear();
    if (!bytes->starts_with(kByteOrderMark)) return QorvSvStatus::InfoFileFailed;

    const std::string text = fromUtf16Le(std::string_view(*bytes).substr(kByteOrderMark.size()));
    // The lines are views into `text`, which must outlive them.
    const std::vector<std::string_view> lines = splitLines(text);
    if (lines.empty() || !equalsNoCase(trim(lines.front()), kHeader)) return QorvSvStatus::Ok;
    header_ = trim(lines.front());
    for (std::size_t i = 1; i < std::min(lines.size(), kMaxLines); ++i) readLine(trim(lines[i]));
    return QorvSvStatus::Ok;
}

void QorvSvSurveySdbxInfo::readLine(std::string_view line) {
    const std::size_t equals = line.find('=');
    // Without an equals sign this search starts at `npos` and finds nothing, so the one test below
    // covers both signs. In `"A"=Int32:"7"` they stand at 3 and 9, which makes the type the 5
    // characters from 4. Only the first colon after the equals sign divides, so a path in the text
    // may hold more.
    const std::size_t colon = line.find(':', equals);
    if (colon == std::string_view::npos) return;

    const std::string_view key = trim(unquoted(line.substr(0, equals)));
    const std::string_view type = trim(line.substr(equals + 1, colon - equals - 1));
    const std::string_view text = unquoted(line.substr(colon + 1));
    // Of lines with the same key, the first one counts.
    if (key.empty() || text.empty() || findEntry(key)) return;
    if (auto value = parseTypedValue(type, trim(text))) entries_.emplace_back(key, *std::move(value));
}

QorvSvStatus QorvSvSurveySdbxInfo::write(const Path& path) {
    std::string text = fmt::format("{}\r\n\r\n", kHeader);
    for (const auto& [key, value] : entries_)
        text += fmt::format("\"{}\"={}:\"{}\"\r\n", key, typeName(value), toText(value));
    // The path and header of this object change only once the file has been replaced.
    if (path.empty() || !replaceEntry(path, std::string(kByteOrderMark) + toUtf16Le(text)))
        return QorvSvStatus::InfoFileFailed;
    setPath(path);
    header_ = kHeader;
    return QorvSvStatus::Ok;
}

const TypedValue* QorvSvSurveySdbxInfo::findEntry(std::string_view key) const {
    const auto entry = std::ranges::find(entries_, key, &Entry::first);
    return entry == entries_.end() ? nullptr : &entry->second;
}

bool QorvSvSurveySdbxInfo::setEntry(std::string_view key, const TypedValue& value) {
    if (key.empty()) return false;
    const auto entry = std::ranges::find(entries_, key, &Entry::first);
    if (std::holds_alternative<std::monostate>(value)) {
        // Removing a key that is not there succeeds as well.
        if (entry != entries_.end()) entries_.erase(entry);
        return true;
    }
    if (entry == entries_.end()) {
        entries_.emplace_back(key, value);
        return true;
    }
    // The value is converted by way of its text: a `UInt32` 5 becomes an `Int32` 5 in an `Int32`
    // entry, while 3000000000 does not fit, and the old value stays.
    const std::optional<TypedValue> converted = parseTypedValue(typeName(entry->second), toText(value));
    if (converted) entry->second = *converted;
    return converted.has_value();
}

// A value that does not parse as a GUID counts as absent.
Guid QorvSvSurveySdbxInfo::projectGuid() const {
    const TypedValue* value = findEntry(DatabaseHeader::kGuidName);
    return value ? Guid::parse(toText(*value)).value_or(Guid()) : Guid();
}

std::uint32_t QorvSvSurveySdbxInfo::sdbVersion() const {
    return versionOf(findEntry(DatabaseHeader::kVersionName));
}

std::uint32_t QorvSvSurveySdbxInfo::sdbTransitionalDevelopmentVersion() const {
    return versionOf(findEntry(DatabaseHeader::kTransitionalName));
}

// Up to 2147483647 a version goes through `setEntry`; from 2147483648 on it replaces the entry's
// value and type in place. An entry once widened stays `UInt32` when a small version follows,
// since `setEntry` keeps the type.
bool QorvSvSurveySdbxInfo::setVersionEntry(std::string_view key, std::uint32_t version) {
    // The usual versions keep the type that files have always had.
    if (std::in_range<std::int32_t>(version)) return setEntry(key, static_cast<std::int32_t>(version));
    const auto entry = std::ranges::find(entries_, key, &Entry::first);
    if (entry == entries_.end()) return setEntry(key, version);
    // An entry of a narrower type would keep its old value, and tell an older version than the database has.
    entry->second = version;
    return true;
}

void QorvSvSurveySdbxInfo::setDatabaseHeader(const DatabaseHeader& header) {
    setProjectGuid(header.projectGuid);
    setSdbVersion(header.version);
    setSdbTransitionalDevelopmentVersion(header.transitional);
}

QorvSvStatus QorvSvSurveySdbxInfo::fillFromDataSource(const QorvSvDataSource& source) {
    if (!source.isOpen()) return QorvSvStatus::DatabaseError;
    return guardStorage([&] {
        const auto guid = source.getNamedValue<Guid>(DatabaseHeader::kGuidName);
        const auto version = source.getNamedValue<std::uint32_t>(DatabaseHeader::kVersionName);
        // Checked before anything is set, so a database without either value leaves the entries
        // alone. A missing transitional version is taken as 0.
        if (!guid || !version) return QorvSvStatus::DatabaseError;
        setDatabaseHeader(
            {*guid, *version, source.getNamedValue<std::uint32_t>(DatabaseHeader::kTransitionalName).value_or(0)});
        return QorvSvStatus::Ok;
    });
}

QorvSvStatus QorvSvSurveySdbxInfo::recordMasterFile(const std::string& keyPrefix, const Path& file) {
    // Taken first, so that a missing file leaves the earlier notes untouched.
    const std::optional<FileStamp> stamp = fileStamp(file);
    if (!stamp) return QorvSvStatus::SdxMissing;
    // Made absolute and normal because `sameMasterFiles` compares the stored values, not the files
    // they lead to.
    setEntry(keyPrefix + "FullPath", std::filesystem::absolute(file).lexically_normal().string());
    setEntry(keyPrefix + "FileTime", FileTime{stamp->nanosecondsSince1970()});
    setEntry(keyPrefix + "FileSize", stamp->size);
    return QorvSvStatus::Ok;
}

bool QorvSvSurveySdbxInfo::sameMasterFiles(const QorvSvSurveySdbxInfo& a, const QorvSvSurveySdbxInfo& b) {
    // These must match the prefixes and suffixes that `recordMasterFile` joins into keys.
    constexpr std::string_view kKeys[] = {"MasterSdbxFullPath", "MasterSdbxFileTime", "MasterSdbxFileSize",
                                          "MasterSdxxFullPath", "MasterSdxxFileTime", "MasterSdxxFileSize"};
    return std::ranges::all_of(kKeys, [&](std::string_view key) {
        // A key that both lack counts as a difference. Values compare with their types, so an
        // `Int32` 7 differs from a `UInt32` 7.
        return a.findEntry(key) && b.findEntry(key) && *a.findEntry(key) == *b.findEntry(key);
    });
}

// A file with another header line still reads as `Ok`, and so gives a null GUID and versions of 0,
// not a failure.
StatusOr<DatabaseHeader> readDatabaseInfoFile(const Path& database) {
    QorvSvSurveySdbxInfo info;
    if (const QorvSvStatus status = info.read(infoFilePathOf(database)); failed(status)) return status;
    return info.databaseHeader();
}

}  // namespace qorv
