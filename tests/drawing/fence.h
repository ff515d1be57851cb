/*
 * Supplies the drawing tests with a small entity and a fixture around one empty drawing. The
 * entity files a pointer and, from version 600 on, a height, after the fields of its base, and
 * reading must take them in the order of writing.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawing/database.h"
#include "drawing/entity.h"

namespace qorv::test {

/// An entity that gained a field at version 600 and opens its neighbour while it is read.
class Fence : public DrawingClass<Fence, Entity> {
public:
    static constexpr ClassInfo kClassInfo{.name = "Fence"};

    void setHeight(double value) {
        assertWriteEnabled();
        height = value;
    }

    DrawingStatus dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const override {
        const DrawingStatus status = Entity::dwgOutFieldsVer(filer, version);
        filer.writeHardPointer(neighbour);
        if (version >= 600) filer.writeDouble(height);
        return status;
    }

    DrawingStatus dwgInFieldsVer(FilerReader& filer, ObjectVersion version) override {
        // The base's status goes into the filer, so the status returned at the end covers the
        // base's fields and these alike.
        filer.fail(Entity::dwgInFieldsVer(filer, version));
        neighbour = filer.readPointer();
        if (version >= 600) height = filer.readDouble();
        // Notes what the neighbour held at this moment, which shows whether it was already filled.
        // A pointer that opens nothing leaves the 0.
        if (const auto other = Fence::open(neighbour)) neighbourHeightWhenRead = other->height;
        return filer.status();
    }

    double height = 0;
    ObjectId neighbour;
    double neighbourHeightWhenRead = 0;
};

class DrawingTest : public testing::Test {
protected:
    ObjectId addFence(double height, ObjectKey key = {}) {
        const auto fence = drawing.append(std::make_unique<Fence>(), drawing.modelSpaceId(), key);
        fence->setHeight(height);
        return fence.id();
    }

    static std::vector<double> heightsIn(const Database& database) {
        std::vector<double> heights;
        // Opens every entity as a Fence without a check, so it suits only drawings whose entities
        // are all fences.
        for (const ObjectId id : database.objectsOfClass(Entity::desc())) heights.push_back(Fence::open(id)->height);
        return heights;
    }

    // Declared before the drawing and so destroyed after it: the class stays registered for as
    // long as fences exist.
    ClassRegistration<Fence> registration;
    Database drawing;
};

}  // namespace qorv::test
