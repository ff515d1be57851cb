#include "drawing/db_object.h"

#include <map>
#include <string>
#include <utility>
#include <variant>

#include "base/overloaded.h"
#include "drawing/database.h"
#include "drawing/dxf_filer.h"
#include "drawing/reactor_list.h"
#include "drawing/reactors.h"

namespace qorv {

struct DbObject::Extras {
    ReactorList<ObjectReactor> reactors;
    std::map<std::string, GroupValues, std::less<>> xData;
};

namespace {

const ClassRegistration<DbObject, DatabaseReactor> registration;

void writeGroupValue(FilerWriter& filer, const GroupValue& item) {
    filer.writeInt16(item.group);
    filer.writeUInt32(static_cast<std::uint32_t>(item.value.index()));
    std::visit(Overloaded{[&](std::int16_t value) { filer.writeInt16(value); },
                          [&](std::int32_t value) { filer.writeInt32(value); },
                          [&](double value) { filer.writeDouble(value); },
                          [&](const std::string& value) { filer.writeString(value); },
                          [&](const Point3d& value) { filer.writePoint3d(value); }},
               item.value);
}

GroupValue readGroupValue(FilerReader& filer) {
    enum Alternative : std::uint32_t { Int16, Int32, Real, Text, Point };
    const std::int16_t group = filer.readInt16();
    switch (filer.readUInt32()) {
    case Int16: return {group, filer.readInt16()};
    case Int32: return {group, filer.readInt32()};
    case Real: return {group, filer.readDouble()};
    case Text: return {group, filer.readString()};
    case Point: return {group, filer.readPoint3d()};
    default: filer.fail(DrawingStatus::UnexpectedItem); return {};
    }
}

}  // namespace

DbObject::DbObject() = default;
DbObject::~DbObject() = default;

DbObject::Extras& DbObject::extras() {
    if (!extras_) extras_ = std::make_unique<Extras>();
    return *extras_;
}

ObjectId DbObject::objectId() const {
    return database_ ? database_->idOf(handle_) : ObjectId();
}

ObjectId DbObject::ownerId() const {
    return database_ ? database_->idOf(owner_) : ObjectId();
}

DrawingStatus DbObject::setKey(ObjectKey key) {
    if (key == key_) return DrawingStatus::Ok;
    const bool indexed = database_ && !erased_;
    if (indexed && database_->findChild(ownerId(), key)) return DrawingStatus::DuplicateKey;
    assertWriteEnabled();
    if (indexed) database_->unindexKey(*this);
    key_ = key;
    if (indexed) database_->indexKey(*this);
    return DrawingStatus::Ok;
}

DrawingStatus DbObject::erase(bool erasing) {
    if (!database_) return DrawingStatus::NullId;
    if (erasing == erased_) return erasing ? DrawingStatus::Erased : DrawingStatus::Ok;
    if (owner_ == 0) return DrawingStatus::NotApplicable;
    if (!erasing && database_->findChild(ownerId(), key_)) return DrawingStatus::DuplicateKey;
    assertWriteEnabled();
    if (const DrawingStatus status = subErase(erasing); status != DrawingStatus::Ok) return status;
    setErased(erasing);
    return DrawingStatus::Ok;
}

void DbObject::setErased(bool erased) {
    // The flag goes first: reactors that erase each other's objects stop when they see it.
    erased_ = erased;
    if (erased) {
        database_->unindexKey(*this);
    } else {
        database_->indexKey(*this);
    }
    onResidenceChanged(erased ? nullptr : database_);
    if (extras_) extras_->reactors.notify([&](ObjectReactor& reactor) { reactor.erased(*this, erased); });
    if (unannounced_) return;
    database_->reactors_.notify([&](DatabaseReactor& reactor) { reactor.onErased(*database_, *this, erased); });
}

void DbObject::announceChanges() {
    const bool changed = std::exchange(changed_, false);
    if (std::exchange(unannounced_, false)) {
        if (erased_) return;
        database_->reactors_.notify([&](DatabaseReactor& reactor) { reactor.onAppended(*database_, *this); });
    } else if (changed && extras_) {
        extras_->reactors.notify([&](ObjectReactor& reactor) { reactor.modified(*this); });
    }
}

void DbObject::sayGoodbye() {
    if (!extras_) return;
    ++opens_;
    extras_->reactors.notify([&](ObjectReactor& reactor) { reactor.goodbye(*this); });
    extras_->reactors.clear();
    --opens_;
}

void DbObject::assertReadEnabled() const {
    if (!isReadEnabled()) throw DrawingMisuse(std::string(isA().name()) + " is not open");
}

void DbObject::assertWriteEnabled() {
    if (!isWriteEnabled()) throw DrawingMisuse(std::string(isA().name()) + " is not open for write");
    if (!database_ || undoing_) return;
    changed_ = true;
    database_->willChange(*this);
}

void DbObject::addReactor(ObjectReactor& reactor) {
    extras().reactors.add(reactor);
}

void DbObject::removeReactor(ObjectReactor& reactor) {
    if (extras_) extras_->reactors.remove(reactor);
}

const GroupValues* DbObject::xData(std::string_view application) const {
    assertReadEnabled();
    if (!extras_) return nullptr;
    const auto entry = extras_->xData.find(application);
    return entry == extras_->xData.end() ? nullptr : &entry->second;
}

void DbObject::setXData(std::string_view application, GroupValues values) {
    assertWriteEnabled();
    if (values.empty()) {
        extras().xData.erase(std::string(application));
    } else {
        extras().xData.insert_or_assign(std::string(application), std::move(values));
    }
}

DrawingStatus DbObject::dwgOut(FilerWriter& filer, ObjectVersion version) const {
    filer.writeInt16(version);
    return dwgOutFieldsVer(filer, version);
}

DrawingStatus DbObject::dwgIn(FilerReader& filer) {
    const ObjectVersion version = filer.readInt16();
    if (version > kCurrentObjectVersion) filer.fail(DrawingStatus::UnsupportedVersion);
    if (filer.ok()) filer.fail(dwgInFieldsVer(filer, version));
    return filer.status();
}

DrawingStatus DbObject::dwgOutFieldsVer(FilerWriter& filer, ObjectVersion /*version*/) const {
    static const Extras none;
    filer.writeEach((extras_ ? *extras_ : none).xData, [&](const auto& entry) {
        filer.writeString(entry.first);
        filer.writeEach(entry.second, [&](const GroupValue& item) { writeGroupValue(filer, item); });
    });
    return DrawingStatus::Ok;
}

DrawingStatus DbObject::dwgInFieldsVer(FilerReader& filer, ObjectVersion /*version*/) {
    if (extras_) extras_->xData.clear();
    filer.readEach([&] {
        GroupValues& values = extras().xData[filer.readString()];
        filer.readEach([&] { values.push_back(readGroupValue(filer)); });
    });
    return filer.status();
}

DrawingStatus DbObject::dxfOutFieldsVer(DxfFiler& filer, ObjectVersion /*version*/) const {
    return filer.status();
}

DrawingStatus DbObject::dxfInFieldsVer(DxfFiler& filer, ObjectVersion /*version*/) {
    return filer.status();
}

}  // namespace qorv
