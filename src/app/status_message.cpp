#include "app/services.h"
#include "texts/status.h"

namespace qorv {

std::string QorvSv::getStatusMessage(QorvSvStatus status) {
    using enum QorvSvStatus;
    switch (status) {
    case Ok: return {};
    case QueryFailed: return loadText(Text::StatusQueryFailed);
    case QueryNameInvalid: return loadText(Text::StatusQueryNameInvalid);
    case QueryNotLoaded: return loadText(Text::StatusQueryNotLoaded);
    case QueryFolderMissing: return loadText(Text::StatusQueryFolderMissing);
    case PrefixFileFailed: return loadText(Text::StatusPrefixFileFailed);
    case PrefixNameEmpty: return loadText(Text::StatusPrefixNameEmpty);
    case PrefixNameDuplicate: return loadText(Text::StatusPrefixNameDuplicate);
    case PrefixFileNotFound: return loadText(Text::StatusPrefixFileNotFound);
    case PrefixNotFound: return loadText(Text::StatusPrefixNotFound);
    case PrefixFileInvalid: return loadText(Text::StatusPrefixFileInvalid);
    case PrefixFileNameInvalid: return loadText(Text::StatusPrefixFileNameInvalid);
    case PrefixFolderReadOnly: return loadText(Text::StatusPrefixFolderReadOnly);
    case PrefixFileLocked: return loadText(Text::StatusPrefixFileLocked);
    case PrefixFileReadOnly: return loadText(Text::StatusPrefixFileReadOnly);
    case EquipmentFileFailed: return loadText(Text::StatusEquipmentFileFailed);
    case EquipmentNameEmpty: return loadText(Text::StatusEquipmentNameEmpty);
    case EquipmentNameDuplicate: return loadText(Text::StatusEquipmentNameDuplicate);
    case EquipmentFileNotFound: return loadText(Text::StatusEquipmentFileNotFound);
    case EquipmentNotFound: return loadText(Text::StatusEquipmentNotFound);
    case EquipmentFileInvalid: return loadText(Text::StatusEquipmentFileInvalid);
    case EquipmentFileNameInvalid: return loadText(Text::StatusEquipmentFileNameInvalid);
    case EquipmentFolderReadOnly: return loadText(Text::StatusEquipmentFolderReadOnly);
    case EquipmentFileLocked: return loadText(Text::StatusEquipmentFileLocked);
    case EquipmentFileReadOnly: return loadText(Text::StatusEquipmentFileReadOnly);
    case DatabaseError: return loadText(Text::StatusDatabaseError);
    case DatabaseOpenFailed: return loadText(Text::StatusDatabaseOpenFailed);
    case CreateFailed: return loadText(Text::StatusCreateFailed);
    case DatabaseNotFound: return loadText(Text::StatusDatabaseNotFound);
    case NotWritable: return loadText(Text::StatusNotWritable);
    case NotOpen: return loadText(Text::StatusNotOpen);
    case NewerVersion: return loadText(Text::StatusNewerVersion);
    case TransitionalVersion: return loadText(Text::StatusTransitionalVersion);
    case NeedsUpgrade: return loadText(Text::StatusNeedsUpgrade);
    case DatabaseInUse: return loadText(Text::StatusDatabaseInUse);
    case SnapshotFailed: return loadText(Text::StatusSnapshotFailed);
    case SnapshotOutOfDate: return loadText(Text::StatusSnapshotOutOfDate);
    case InfoFileFailed: return loadText(Text::StatusInfoFileFailed);
    case FigureNameEmpty: return loadText(Text::StatusFigureNameEmpty);
    case FigureNotFound: return loadText(Text::StatusFigureNotFound);
    case FigureNodeNotFound: return loadText(Text::StatusFigureNodeNotFound);
    case FigureNotComputed: return loadText(Text::StatusFigureNotComputed);
    case FigureInvalid: return loadText(Text::StatusFigureInvalid);
    case NetworkNameEmpty: return loadText(Text::StatusNetworkNameEmpty);
    case NetworkNameDuplicate: return loadText(Text::StatusNetworkNameDuplicate);
    case NetworkNotFound: return loadText(Text::StatusNetworkNotFound);
    case FieldBookFailed: return loadText(Text::StatusFieldBookFailed);
    case ObservationNotFound: return loadText(Text::StatusObservationNotFound);
    case SetupNotFound: return loadText(Text::StatusSetupNotFound);
    case TraverseNameEmpty: return loadText(Text::StatusTraverseNameEmpty);
    case RecordNotFound: return loadText(Text::StatusRecordNotFound);
    case RecordNameEmpty: return loadText(Text::StatusRecordNameEmpty);
    case RecordNameDuplicate: return loadText(Text::StatusRecordNameDuplicate);
    case Refused: return loadText(Text::StatusRefused);
    case NoProject: return loadText(Text::StatusNoProject);
    case PointNotFound: return loadText(Text::StatusPointNotFound);
    case SdxUnavailable: return loadText(Text::StatusSdxUnavailable);
    case SdxPropertyNotFound: return loadText(Text::StatusSdxPropertyNotFound);
    case SdxNotWritable: return loadText(Text::StatusSdxNotWritable);
    case SdxNoDefaultsFile: return loadText(Text::StatusSdxNoDefaultsFile);
    case SdxMissing: return loadText(Text::StatusSdxMissing);
    case PermissionRefused: return loadText(Text::StatusPermissionRefused);
    case SchemaReadFailed: return loadText(Text::StatusSchemaReadFailed);
    case SchemaWriteFailed: return loadText(Text::StatusSchemaWriteFailed);
    case DefinitionNotFound: return loadText(Text::StatusDefinitionNotFound);
    case DefinitionInUse: return loadText(Text::StatusDefinitionInUse);
    case DefinitionInvalid: return loadText(Text::StatusDefinitionInvalid);
    case DefinitionDuplicate: return loadText(Text::StatusDefinitionDuplicate);
    case DefinitionNameInvalid: return loadText(Text::StatusDefinitionNameInvalid);
    case NotStored: return loadText(Text::StatusNotStored);
    case DefinitionTypeDiffers: return loadText(Text::StatusDefinitionTypeDiffers);
    case SdxDataReadFailed: return loadText(Text::StatusSdxDataReadFailed);
    case SdxDataWriteFailed: return loadText(Text::StatusSdxDataWriteFailed);
    case SdxKeyInvalid: return loadText(Text::StatusSdxKeyInvalid);
    case SdxCollectionNotFound: return loadText(Text::StatusSdxCollectionNotFound);
    case SdxRecordNotFound: return loadText(Text::StatusSdxRecordNotFound);
    case SdxCollectionNotCreated: return loadText(Text::StatusSdxCollectionNotCreated);
    case SdxDataNotFound: return loadText(Text::StatusSdxDataNotFound);
    case SdxRecordNotAdded: return loadText(Text::StatusSdxRecordNotAdded);
    case FileNotFound: return loadText(Text::StatusFileNotFound);
    case FileReadFailed: return loadText(Text::StatusFileReadFailed);
    case FileWriteFailed: return loadText(Text::StatusFileWriteFailed);
    case WrongSettingsType: return loadText(Text::StatusWrongSettingsType);
    case ImportEventNotStored: return loadText(Text::StatusImportEventNotStored);
    case ImportEventActive: return loadText(Text::StatusImportEventActive);
    case ImportEventNotActive: return loadText(Text::StatusImportEventNotActive);
    case InvalidArgument: return loadText(Text::StatusInvalidArgument);
    case ImportEventNameEmpty: return loadText(Text::StatusImportEventNameEmpty);
    case ImportEventNameDuplicate: return loadText(Text::StatusImportEventNameDuplicate);
    case ImportEventNotFound: return loadText(Text::StatusImportEventNotFound);
    case ImportFileNotFound: return loadText(Text::StatusImportFileNotFound);
    case ImportFileInvalid: return loadText(Text::StatusImportFileInvalid);
    case PointFileFormatNotFound: return loadText(Text::StatusPointFileFormatNotFound);
    case ImportFailed: return loadText(Text::StatusImportFailed);
    case PointSkipped:
    case LogFileNotFound: return loadText(Text::StatusSkippedOrNoLog);
    case ImportCancelled:
    case StyleSheetNotFound: return loadText(Text::StatusCancelledOrNoStyleSheet);
    case ReportWrapperFailed: return loadText(Text::StatusReportWrapperFailed);
    case ReportTransformFailed: return loadText(Text::StatusReportTransformFailed);
    case ReportNotShown: return loadText(Text::StatusReportNotShown);
    case QueryNameEmpty: return loadText(Text::StatusQueryNameEmpty);
    case QueryWriteFailed: return loadText(Text::StatusQueryWriteFailed);
    case QueryNotFound: return loadText(Text::StatusQueryNotFound);
    case QueryTooLong: return loadText(Text::StatusQueryTooLong);
    case EquipmentValueNotKept: return loadText(Text::StatusEquipmentValueNotKept);
    case DefinitionTextInvalid: return loadText(Text::StatusDefinitionTextInvalid);
    case PropertyValueOutOfRange: return loadText(Text::StatusPropertyValueOutOfRange);
    }
    return format(Text::StatusUnknown, static_cast<int>(status));
}

}  // namespace qorv
