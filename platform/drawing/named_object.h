#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "drawing/opened.h"

namespace qorv {

inline constexpr std::string_view kModelSpaceName = "*MODEL_SPACE";

/// An object with a name to show. The roots of a drawing are plain ones.
class NamedObject : public DrawingClass<NamedObject, DbObject> {
public:
    static constexpr ClassInfo kClassInfo{.name = "NamedObject"};

    explicit NamedObject(std::string name = {}) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    DrawingStatus dwgOutFieldsVer(FilerWriter& filer, ObjectVersion version) const override;
    DrawingStatus dwgInFieldsVer(FilerReader& filer, ObjectVersion version) override;

private:
    std::string name_;
};

}  // namespace qorv
