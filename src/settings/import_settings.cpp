/*
 * Fills the options of one import run from the current user settings, and guards the two enum
 * options against numbers that name no choice.
 */
#include "settings/import_settings.h"

#include "settings/user_settings.h"

namespace qorv {

void QorvSvTransientImportSettings::initFromUserSettings(QorvSvImportSource source) {
    const QorvSvUserSettings* user = QorvSvUserSettings::getCurrent();
    // Without user settings the options keep the values they had.
    if (!user) return;

    // The range also takes in the unnamed number 2. Any other source leaves the file name as it
    // was.
    if (source == QorvSvImportSource::FieldBook)
        setFileName(user->getFieldbookFilename());
    else if (source >= QorvSvImportSource::PointFile && source <= QorvSvImportSource::LastPointData)
        setFileName(user->getPointFileName());

    setFileList(user->getPointFileList());
    setPointFileFormat(user->getPointFileFormat());
    setImportEventName(user->getImportEventName());
    setImportEventDescription(user->getImportEventDescription());
    setUseFieldToFinish(user->getUseFieldToFinish());
    setPointIdOffset(user->getPointIdOffset());
    setAssignOffsetToPointIds(user->getAssignOffsetToPointIds());
    // Goes through the checking setter, so an invalid stored number leaves the earlier type in
    // place; the linework sequence is treated alike.
    setPointType(user->getPointType());
    setProcessLineworkSequenceType(user->getProcessLineworkSequenceType());
    setSYMFileName(user->getSYMFileName());
    setDISFileName(user->getDISFileName());
    setRPTFileName(user->getRPTFileName());
}

void QorvSvTransientImportSettings::setPointType(QorvSvImportPointType type) {
    if (type == QorvSvImportPointType::Control || type == QorvSvImportPointType::NonControl) pointType_ = type;
}

void QorvSvTransientImportSettings::setProcessLineworkSequenceType(QorvSvLineworkSequence sequence) {
    // With ByImportOrder set, a 7 cast to the enum changes nothing.
    if (sequence == QorvSvLineworkSequence::ByImportOrder || sequence == QorvSvLineworkSequence::ByPointNumber)
        sequence_ = sequence;
}

}  // namespace qorv
