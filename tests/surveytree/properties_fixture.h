/*
 * Gives property tests short ways to define, find and read user properties of the open project.
 * Each helper makes a new writer for one collection, by default that of the points, and so holds
 * nothing open between calls or across a reopening.
 */
#pragma once

#include <optional>
#include <string>

#include "project/project_files.h"
#include "support/project_fixture.h"
#include "surveytree/bucket_writer.h"

namespace qorv::test {

using Kind = QorvSvSdxObjectKind;
using Status = QorvSvStatus;

inline constexpr CollectionKeyId kPoints = userCollectionId(Kind::Point);

class PropertiesTest : public ProjectTest {
protected:
    QorvSvProjectBucketWriter writer(CollectionKeyId collection = kPoints) { return {&project, collection}; }

    AttributeId define(std::string_view name, PropertyType type = PropertyType::Text,
                       CollectionKeyId collection = kPoints) {
        AttributeId id = 0;
        EXPECT_OK(writer(collection).defineAttribute(name, "", type, id));
        return id;
    }

    // Looking up an unknown name succeeds and gives the id 0, so the status alone would not tell.
    bool isDefined(std::string_view name) {
        AttributeId id = 0;
        EXPECT_OK(writer().getAttributeId(name, id));
        return id != 0;
    }

    // The status is dropped: an empty result may mean a record without this value or no record at
    // all. Tests that must tell these apart call `getValue` themselves.
    std::optional<AttributeValue> valueOf(std::uint32_t point, AttributeId id) {
        std::optional<AttributeValue> value;
        static_cast<void>(writer().getValue(point, id, value));
        return value;
    }

    Path file() const { return project.getFolder() / kSdxFileName; }
};

}  // namespace qorv::test
