/*
 * Files attributes as an id followed by a value, and reads them back. No type is written beside
 * the value: the type within the id picks, through emptyValueOf, the alternative that the reader
 * fills. ValueWriter and ValueReader therefore mirror each other, and a change to one needs its
 * counterpart in the other. Registered user attributes also carry a guid and a name, because their
 * id may differ where they are read.
 */
#include "engineering/attribute.h"

#include "drawing/filer.h"
#include "engineering/attribute_registry.h"

namespace qorv {
namespace {

// Lets one overload serve both plane types, which are filed alike.
template <class T>
concept Planar = std::same_as<T, Point2d> || std::same_as<T, Vector2d>;

// Visitor that writes whichever alternative the value holds. It keeps the attribute's type because
// an ObjectId alone does not tell which kind of pointer to file.
class ValueWriter {
public:
    ValueWriter(FilerWriter& filer, AttributeType type) : filer_(filer), type_(type) {}

    void operator()(std::int32_t value) const { filer_.writeInt32(value); }
    void operator()(std::uint32_t value) const { filer_.writeUInt32(value); }
    // The cast keeps the bits, so -1 travels as 18446744073709551615 and the reader's cast turns
    // it back into -1.
    void operator()(std::int64_t value) const { filer_.writeUInt64(static_cast<std::uint64_t>(value)); }
    void operator()(double value) const { filer_.writeDouble(value); }
    void operator()(bool value) const { filer_.writeBool(value); }
    void operator()(const std::string& value) const { filer_.writeString(value); }
    void operator()(const Guid& value) const { filer_.writeGuid(value); }
    void operator()(Color value) const { filer_.writeInt16(static_cast<std::int16_t>(value)); }
    // Filed as a space point with height 0, which the reader drops again.
    void operator()(const Planar auto& value) const { filer_.writePoint3d({value.x, value.y, 0}); }
    void operator()(const Point3d& value) const { filer_.writePoint3d(value); }
    void operator()(const Vector3d& value) const { filer_.writePoint3d({value.x, value.y, value.z}); }

    void operator()(ObjectId id) const {
        // Every type but these two gets a hard pointer, and that includes the elements of a
        // ReferenceList. The reader uses one call for both kinds.
        if (type_ == AttributeType::SoftReference || type_ == AttributeType::SoftOwnership) {
            filer_.writeSoftPointer(id);
        } else {
            filer_.writeHardPointer(id);
        }
    }

    template <class T>
    void operator()(const std::vector<T>& values) const {
        // Passes itself on for the elements, so they are written under the type of the whole list.
        filer_.writeEach(values, *this);
    }

private:
    FilerWriter& filer_;
    AttributeType type_;
};

// Fills a value that already holds the right alternative; the overload chosen by that alternative
// decides what is read.
class ValueReader {
public:
    explicit ValueReader(FilerReader& filer) : filer_(filer) {}

    void operator()(std::int32_t& value) const { value = filer_.readInt32(); }
    void operator()(std::uint32_t& value) const { value = filer_.readUInt32(); }
    void operator()(std::int64_t& value) const { value = static_cast<std::int64_t>(filer_.readUInt64()); }
    void operator()(double& value) const { value = filer_.readDouble(); }
    void operator()(bool& value) const { value = filer_.readBool(); }
    void operator()(std::string& value) const { value = filer_.readString(); }
    void operator()(Guid& value) const { value = filer_.readGuid(); }
    void operator()(Color& value) const { value = static_cast<Color>(filer_.readInt16()); }
    void operator()(ObjectId& value) const { value = filer_.readPointer(); }
    void operator()(Point3d& value) const { value = filer_.readPoint3d(); }
    // Vectors are filed as points, and subtracting the default point turns the result back into a
    // vector.
    void operator()(Vector3d& value) const { value = filer_.readPoint3d() - Point3d(); }

    void operator()(Planar auto& value) const {
        const Point3d point = filer_.readPoint3d();
        value = {point.x, point.y};
    }

    template <class T>
    void operator()(std::vector<T>& values) const {
        // Appends an empty element first and reads into it in place, so element types go through
        // the same overloads as single values.
        filer_.readEach([&] { (*this)(values.emplace_back()); });
    }

private:
    FilerReader& filer_;
};

}  // namespace

// Gives the alternative that belongs to a type, with an empty value in it. Types may share one:
// Integer and Enumeration both use a 32-bit integer. A number that is no known type gives nullopt,
// which callers must check before visiting.
std::optional<AttributeValue> emptyValueOf(AttributeType type) {
    switch (type) {
    case AttributeType::Integer:
    case AttributeType::Enumeration: return std::int32_t();
    case AttributeType::Real: return 0.0;
    case AttributeType::Boolean: return false;
    case AttributeType::Text:
    case AttributeType::Name:
    case AttributeType::LongText: return std::string();
    case AttributeType::SoftReference:
    case AttributeType::Reference:
    case AttributeType::StyleReference:
    case AttributeType::SoftOwnership:
    case AttributeType::HardOwnership: return ObjectId();
    case AttributeType::Point2d: return Point2d();
    case AttributeType::Vector2d: return Vector2d();
    case AttributeType::Point3d: return Point3d();
    case AttributeType::Vector3d: return Vector3d();
    case AttributeType::IntegerList: return QorULongList();
    case AttributeType::ReferenceList: return std::vector<ObjectId>();
    case AttributeType::Color: return Color();
    case AttributeType::Integer64:
    case AttributeType::Handle:
    case AttributeType::PieceIndex:
    case AttributeType::Time: return std::int64_t();
    case AttributeType::Bytes16:
    case AttributeType::Guid: return Guid();
    case AttributeType::TextList: return std::vector<std::string>();
    }
    return std::nullopt;
}

bool QorvAttribute::isWellTyped() const {
    const auto empty = emptyValueOf(typeOfAttribute(id));
    // Compares which alternative is held, not the contents. A Real attribute holding the integer 0
    // fails, and an Enumeration holding 7 passes whether or not 7 is one of its choices.
    return empty && empty->index() == value.index();
}

void writeAttributeId(FilerWriter& filer, AttributeId id) {
    const UserAttribute* user = findUserAttribute(id);
    filer.writeBool(user != nullptr);
    // For a user attribute the type bits alone are kept, since the rest of the id has meaning only
    // where it was registered.
    filer.writeUInt32(user ? id & kAttributeTypeMask : id);
    if (!user) return;
    filer.writeGuid(user->guid);
    filer.writeString(user->name);
}

AttributeId readAttributeId(FilerReader& filer) {
    const bool isRegistered = filer.readBool();
    const AttributeId id = filer.readUInt32();
    // An id that is not registered is taken as it stands and has no guid or name after it.
    if (!isRegistered) return id;
    const Guid guid = filer.readGuid();
    const std::string_view name = filer.readStringView();
    // Registers the attribute here under its guid and name and uses the id this yields. Nothing is
    // registered once the filer has failed, so data that breaks off leaves no bogus entry behind.
    const AttributeId localId = filer.ok() ? registerUserAttribute(typeOfAttribute(id), guid, name) : 0;
    if (localId == 0) filer.fail(DrawingStatus::Damaged);
    return localId;
}

void writeAttribute(FilerWriter& filer, const QorvAttribute& attribute) {
    writeAttributeId(filer, attribute.id);
    // The value must be well typed. If a Real attribute held an integer, an integer would be
    // written where the reader takes a double, and what follows would be misread.
    std::visit(ValueWriter(filer, typeOfAttribute(attribute.id)), attribute.value);
}

QorvAttribute readAttribute(FilerReader& filer) {
    const AttributeId id = readAttributeId(filer);
    // The id has to come first, as it alone tells what kind of value follows.
    auto value = emptyValueOf(typeOfAttribute(id));
    if (!value) {
        // Without a known type there is no telling how long the value is, so it cannot be skipped
        // and reading has to fail.
        filer.fail(DrawingStatus::Damaged);
        return {};
    }
    std::visit(ValueReader(filer), *value);
    return {id, std::move(*value)};
}

}  // namespace qorv
