#include "drawing/dxf_filer.h"

namespace qorv {

DrawingStatus DxfFiler::fail(DrawingStatus status, std::string_view text) {
    if (status_ == DrawingStatus::Ok) {
        status_ = status;
        errorText_ = text;
    }
    return status_;
}

const GroupValue* DxfFiler::readItem() {
    return status_ == DrawingStatus::Ok && next_ < items_.size() ? &items_[next_++] : nullptr;
}

void DxfFiler::pushBackItem() {
    if (next_ > 0) --next_;
}

bool DxfFiler::atSubclassData(std::string_view className) {
    const GroupValue* item = readItem();
    if (!item) return false;
    if (*item == GroupValue{GroupCode::kSubclass, std::string(className)}) return true;
    pushBackItem();
    return false;
}

DrawingStatus DxfFiler::beginWriting(std::string_view className) {
    if (type_ == DxfFilerType::File) return DrawingStatus::NotSupported;
    writeSubclass(className);
    return status_;
}

DrawingStatus DxfFiler::beginReading(std::string_view className) {
    if (type_ == DxfFilerType::File) {
        return fail(DrawingStatus::BadDxfSequence, "This object cannot be read from an exchange file.");
    }
    return atSubclassData(className) ? status_ : DrawingStatus::BadDxfSequence;
}

}  // namespace qorv
