#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "drawing/object_id.h"

// How the rebuilding of a line reports the areas that it encloses.

namespace qorv {

class BulgePath;

class FaceHandler {
public:
    virtual void onFaceCreated(const BulgePath& boundary) = 0;

protected:
    ~FaceHandler() = default;
};

class QorPGCallBack {
public:
    virtual ~QorPGCallBack() = default;
    /// True stops the building of faces.
    virtual bool isCancelled() const = 0;
};

/// Hands each new face to a target. Its values and ids are its maker's, who may use them to tell rebuilds apart.
class QorPGFaceCreateCallBack : public QorPGCallBack {
public:
    bool isCancelled() const override { return false; }

    /// True, with a target or without: the building goes on.
    bool onFaceCreated(const BulgePath& boundary) const {
        if (target_) target_->onFaceCreated(boundary);
        return true;
    }

    void setTarget(FaceHandler* target) { target_ = target; }
    std::uint64_t firstValue() const { return firstValue_; }
    std::uint64_t setFirstValue(std::uint64_t value) { return firstValue_ = value; }
    void setSecondValue(std::uint64_t value) { secondValue_ = value; }
    const std::vector<ObjectId>& firstIds() const { return firstIds_; }
    const std::vector<ObjectId>& secondIds() const { return secondIds_; }
    void setFirstIds(std::vector<ObjectId> ids) { firstIds_ = std::move(ids); }
    void setSecondIds(std::vector<ObjectId> ids) { secondIds_ = std::move(ids); }

private:
    std::uint64_t firstValue_ = 0;
    std::uint64_t secondValue_ = 0;
    std::vector<ObjectId> firstIds_;
    std::vector<ObjectId> secondIds_;
    FaceHandler* target_ = nullptr;
};

}  // namespace qorv
