#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "drawing/filer.h"
#include "engineering/attribute.h"

namespace qorv {

/// Picks one of the items that a bin answers for, such as a record of a list or a point of the points node.
struct AttributeAccess {
    std::optional<std::uint64_t> item;
};

/// Values by attribute id. Classes override the three virtual operations to answer some ids themselves.
class IQorvAttributeBin {
public:
    virtual ~IQorvAttributeBin() = default;

    /// Nothing when the bin has no value for the id.
    virtual std::optional<AttributeValue> getAttribute(AttributeId id, const AttributeAccess& access = {}) const = 0;
    /// False when the value is refused, as one that is not of its id's type is.
    virtual bool setAttribute(const QorvAttribute& attribute, const AttributeAccess& access = {}) = 0;
    virtual QorULongList getAttributeIds(const AttributeAccess& access = {}) const = 0;

    bool hasAttribute(AttributeId id, const AttributeAccess& access = {}) const {
        return getAttribute(id, access).has_value();
    }
    /// The attributes that have a value, in the order asked.
    std::vector<QorvAttribute> getAttributes(std::span<const AttributeId> ids,
                                             const AttributeAccess& access = {}) const;
    /// True when at least one was taken.
    bool setAttributes(std::span<const QorvAttribute> attributes, const AttributeAccess& access = {});

    /// Nothing when there is no value or it is no `T`.
    template <class T>
    std::optional<T> attribute(AttributeId id, const AttributeAccess& access = {}) const {
        auto value = getAttribute(id, access);
        T* typed = value ? std::get_if<T>(&*value) : nullptr;
        return typed ? std::optional<T>(std::move(*typed)) : std::nullopt;
    }
};

class AttributeUses;

/// A bin that simply stores its values, in id order. A class node holds one value for each user attribute of its
/// class, so a value is added in logarithmic time.
class QorvAttributeBucket : public IQorvAttributeBin {
public:
    QorvAttributeBucket() = default;
    ~QorvAttributeBucket() override { countIn(nullptr); }
    QorvAttributeBucket(const QorvAttributeBucket&) = delete;
    QorvAttributeBucket& operator=(const QorvAttributeBucket&) = delete;

    std::optional<AttributeValue> getAttribute(AttributeId id, const AttributeAccess& access = {}) const override;
    bool setAttribute(const QorvAttribute& attribute, const AttributeAccess& access = {}) override;
    QorULongList getAttributeIds(const AttributeAccess& access = {}) const override;
    /// False when there was no such value.
    bool removeAttribute(AttributeId id);
    /// By id.
    const std::map<AttributeId, QorvAttribute>& attributes() const { return attributes_; }

    /// From now on the bucket's user attributes count in `attributeUseCount` of that drawing; of none when null.
    void countIn(Database* database);

    void write(FilerWriter& filer, std::span<const AttributeId> omitted = {}) const;
    /// Replaces all values.
    void read(FilerReader& filer);

private:
    void countAll(int change);

    std::map<AttributeId, QorvAttribute> attributes_;
    AttributeUses* uses_ = nullptr;
};

/// How many bins of the drawing hold a value of the user attribute. It takes constant time.
std::size_t attributeUseCount(Database& database, AttributeId id);

/// Makes a drawing class a bin whose values are filed with the object.
template <class Object>
class QorvAttributeBin : public Object, public IQorvAttributeBin {
public:
    std::optional<AttributeValue> getAttribute(AttributeId id, const AttributeAccess& /*access*/ = {}) const override {
        this->assertReadEnabled();
        return bucket_.getAttribute(id);
    }

    bool setAttribute(const QorvAttribute& attribute, const AttributeAccess& /*access*/ = {}) override {
        if (!attribute.isWellTyped()) return false;
        if (bucket_.getAttribute(attribute.id) == attribute.value) return true;
        this->assertWriteEnabled();
        return bucket_.setAttribute(attribute);
    }

    QorULongList getAttributeIds(const AttributeAccess& /*access*/ = {}) const override {
        this->assertReadEnabled();
        return bucket_.getAttributeIds();
    }

    bool removeAttribute(AttributeId id) {
        this->assertWriteEnabled();
        return bucket_.removeAttribute(id);
    }

    std::string name() const { return attribute<std::string>(kNameAttribute).value_or(""); }
    void setName(std::string_view name) { setAttribute({kNameAttribute, std::string(name)}); }
    std::string description() const { return attribute<std::string>(kDescriptionAttribute).value_or(""); }
    void setDescription(std::string_view text) { setAttribute({kDescriptionAttribute, std::string(text)}); }

    DrawingStatus dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const override {
        const DrawingStatus status = Object::dwgOutFieldsVer(filer, version);
        bucket_.write(filer, attributesUnknownAt(version));
        return status;
    }

    DrawingStatus dwgInFieldsVer(FilerReader& filer, ObjectVersion version) override {
        filer.fail(Object::dwgInFieldsVer(filer, version));
        bucket_.read(filer);
        return filer.status();
    }

protected:
    /// The attributes to leave out when the object is written in an older layout.
    virtual QorULongList attributesUnknownAt(ObjectVersion /*version*/) const { return {}; }
    void onResidenceChanged(Database* database) override { bucket_.countIn(database); }

private:
    QorvAttributeBucket bucket_;
};

}  // namespace qorv
