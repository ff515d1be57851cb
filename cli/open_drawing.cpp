#include "cli/open_drawing.h"

#include "cli/failure.h"
#include "cli/host.h"

namespace qorv::cli {
namespace {

/// As if it had been loaded, so that it does not count as changed.
DrawingStatus makeBlank(HostUnit unit, std::unique_ptr<Database>& database) {
    Database blank;
    blank.setLinearUnit(unit);
    std::string bytes;
    const DrawingStatus status = blank.toBytes(bytes);
    return status == DrawingStatus::Ok ? Database::fromBytes(bytes, database) : status;
}

}  // namespace

OpenDrawing::OpenDrawing(Path file, HostUnit unit) : file_(std::move(file)) {
    const DrawingStatus status = pathExists(file_) ? Database::load(file_, database_) : makeBlank(unit, database_);
    if (status != DrawingStatus::Ok) {
        throw Failure("cannot open the drawing {}: {}; restore it from a backup, or move it away to start anew",
                      file_.string(), describe(status));
    }
    Host::makeWorkingDrawing(*database_);
}

OpenDrawing::~OpenDrawing() {
    setWorkingDatabase(nullptr);
}

void OpenDrawing::beginCommand() {
    if (!std::exchange(inCommand_, true) && database_->isModified()) command_.emplace(*database_);
}

void OpenDrawing::keepCommand() {
    if (command_) command_->commit();
    command_.reset();
    inCommand_ = false;
}

void OpenDrawing::undoCommand() {
    abandoned_ = inCommand_ && !command_;
    command_.reset();
}

void OpenDrawing::save() {
    if (abandoned_ || !database_->isModified()) return;
    if (isReadOnly(file_)) throw Failure("the drawing {} is read-only, so nothing was changed", file_.string());
    if (database_->save(file_) != DrawingStatus::Ok)
        throw Failure("cannot write the drawing {}, so nothing was changed", file_.string());
}

}  // namespace qorv::cli
