#pragma once

#include <string>
#include <utility>

#include "drawing/opened.h"

namespace qorv {

/// Stands in for a loaded object whose class is not registered. It keeps the object's place and bytes, so that saving
/// the drawing loses nothing.
class ProxyObject : public DrawingClass<ProxyObject, DbObject> {
public:
    static constexpr ClassInfo kClassInfo{.name = "ProxyObject"};

    ProxyObject(std::string className, std::string bytes)
        : className_(std::move(className)), bytes_(std::move(bytes)) {}

    const std::string& originalClassName() const { return className_; }
    const std::string& originalBytes() const { return bytes_; }

    /// The bytes never change, so there is nothing for a transaction to keep.
    DrawingStatus dwgOut(FilerWriter& /*filer*/, ObjectVersion /*version*/) const override { return DrawingStatus::Ok; }
    DrawingStatus dwgIn(FilerReader& /*filer*/) override { return DrawingStatus::Ok; }

private:
    std::string className_;
    std::string bytes_;
};

}  // namespace qorv
