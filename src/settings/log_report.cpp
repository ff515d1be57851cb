#include <fstream>

#include <fmt/format.h>

#include "base/files.h"
#include "base/scope.h"
#include "base/xsl_transform.h"
#include "settings/log_markup.h"
#include "settings/logger.h"
#include "settings/user_settings.h"

namespace qorv {
namespace {

namespace fs = std::filesystem;

/// The log has no root element, so a small document gives it one and takes it in as an entity.
std::string wrapperDocument(const fs::path& log) {
    return fmt::format(
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
        "<!DOCTYPE adocname[\r\n"
        "<!ENTITY anincludedfile1 SYSTEM \"{}\">\r\n]>\r\n"
        "<QorvSvLog datetime=\"{}\" user=\"{}\" logfile=\"{}\">\r\n&anincludedfile1;\r\n</QorvSvLog>\r\n",
        fileUri(log), QorvSvLogger::getDateTimeText(), escapeXml(QorvSvLogger::getUserName()),
        escapeXml(fs::absolute(log).lexically_normal().string()));
}

bool isReadableFile(const fs::path& file) {
    return fileExists(file) && std::ifstream(file).is_open();
}

}  // namespace

fs::path QorvSvLogger::getLogReportPath(const fs::path& folder, std::string_view name) {
    return folder / fmt::format("{}.html", name);
}

QorvSvStatus QorvSvLogger::showLogReport(const fs::path& folder, std::string_view name) {
    const auto fileWith = [&](std::string_view extension) { return folder / fmt::format("{}{}", name, extension); };

    // Every event is flushed as it is written, so a log that is open can be read as it stands.
    const fs::path log = fileWith(".log");
    if (!isReadableFile(log)) return QorvSvStatus::LogFileNotFound;

    const QorvSvUserSettings* user = QorvSvUserSettings::getCurrent();
    const fs::path styleSheet = user ? user->getLoggingXslFilePath() : fs::path();
    if (!isReadableFile(styleSheet)) return QorvSvStatus::StyleSheetNotFound;

    const fs::path wrapper = fileWith(".rep.xml");
    if (!replaceFile(wrapper, wrapperDocument(log))) return QorvSvStatus::ReportWrapperFailed;
    const ScopeExit removeWrapper([&] { removeFile(wrapper); });

    const fs::path report = getLogReportPath(folder, name);
    removeFile(report);
    if (!xmlXslToHtmlTransform(styleSheet, wrapper, report, log)) return QorvSvStatus::ReportTransformFailed;
    return QorvSvStatus::Ok;
}

}  // namespace qorv
