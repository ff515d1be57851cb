#include "project/project_scopes.h"

#include "project/project.h"

namespace qorv {
namespace {

unsigned importDepth = 0;
QorvSvRefreshLock::Hook startHook;
QorvSvRefreshLock::Hook endHook;

}  // namespace

QorvSvProjectImportWrapper::QorvSvProjectImportWrapper(QorvSvProject* project) : project_(project) {
    ++importDepth;
}

QorvSvProjectImportWrapper::~QorvSvProjectImportWrapper() {
    if (--importDepth > 0 || !project_) return;
    project_->clearPointNames();
    project_->loadPointNames();
}

void QorvSvRefreshLock::setStartHook(Hook hook) {
    startHook = std::move(hook);
}

void QorvSvRefreshLock::setEndHook(Hook hook) {
    endHook = std::move(hook);
}

QorvSvRefreshLock::QorvSvRefreshLock() {
    if (startHook) startHook(token_);
}

QorvSvRefreshLock::~QorvSvRefreshLock() {
    if (endHook) endHook(token_);
}

}  // namespace qorv
