/*
 * Appends lines to two command files, and looks up values in extended data. Each append function
 * owns a static file object, so the stream, its path and the output file's page position last from
 * call to call. A call opens the file if needed, lets beginLine put a page header in front, then
 * writes and flushes the line.
 */
#include "figures/command_files.h"

#include <fstream>
#include <optional>

#include "base/files.h"
#include "network/network.h"
#include "project/folder_changes.h"
#include "project/project.h"
#include "project/project_collection.h"
#include "project/storage_guard.h"
#include "settings/project_settings.h"
#include "texts/figures.h"

namespace qorv {
namespace {

using NameSetting = std::string (QorvSvProjectSettings::*)() const;

// The folder is made when it is missing, unless the open work makes, renames or removes it: then it is there, or gone,
// only once that work commits.
std::optional<Path> pathInNetworkFolder(NameSetting setting) {
    const QorvSvProjectSettings* settings = QorvSvProjectSettings::getCurrent();
    const QorvSvNetwork* network = QorvSvNetwork::getCurrentNetwork();
    const Path folder = network ? network->getFolderPath() : Path();
    if (!settings || folder.empty()) return std::nullopt;
    // The name comes with a database or a settings file, and must not lead out of the folder.
    const std::string name = (settings->*setting)();
    if (!isPlainName(name)) return std::nullopt;
    if (!folderExists(folder)) {
        // `network` is not null here, since without one the folder is empty and the function has
        // returned.
        const QorvSvProject* project = network->getOwner();
        // Stays true when the guarded query ends before it assigns, so the folder is then not
        // made. Without a project the query sets it to false.
        bool changing = true;
        static_cast<void>(guardStorage(
            [&] { changing = project && project->folderChanges().isChanging(folder.filename().string()); }));
        if (changing || !createFolders(folder)) return std::nullopt;
    }
    return findIgnoringCase(folder / name);
}

class CommandFile {
public:
    explicit CommandFile(NameSetting nameSetting) : nameSetting_(nameSetting) {}
    virtual ~CommandFile() = default;

    bool append(CommandFileFlags flags, std::string_view text) {
        if ((!stream_.is_open() || flags.has(CommandFileFlag::Reopen)) && !open(flags, text)) return false;
        // An error left by an earlier call would make this write fail too.
        stream_.clear();
        if (flags.has(CommandFileFlag::WriteLine)) {
            beginLine(stream_);
            stream_ << text << '\n' << std::flush;
        }
        if (flags.has(CommandFileFlag::Close)) stream_.close();
        // Tested after the close, which can itself fail while writing out the last data.
        return !stream_.fail();
    }

private:
    virtual void onOpened(const Path&, bool /*existed*/) {}
    virtual void beginLine(std::ostream&) {}

    bool open(CommandFileFlags flags, std::string_view text) {
        // The path in the text comes first, then the one in use, then the settings. Reopening thus
        // stays with the same file even when the setting or the current network has changed.
        const std::optional<Path> path = flags.has(CommandFileFlag::TextIsPath) ? Path(text)
                                         : stream_.is_open()                    ? path_
                                                                                : pathInNetworkFolder(nameSetting_);
        if (!path || isReadOnly(*path)) return false;
        // Asked before the stream opens, because append mode creates a missing file.
        const bool existed = fileExists(*path);
        // A local stream, so that a failure leaves the old stream and its path as they were.
        std::ofstream opened(*path, std::ios::app);
        if (!opened) return false;
        stream_ = std::move(opened);
        path_ = *path;
        onOpened(path_, existed);
        return true;
    }

    NameSetting nameSetting_;
    Path path_;
    std::ofstream stream_;
};

class PagedFile final : public CommandFile {
public:
    using CommandFile::CommandFile;

private:
    static constexpr int kLinesPerPage = 63;
    static constexpr int kHeaderLines = 4;

    void onOpened(const Path& path, bool existed) override {
        if (existed && position_) return;
        std::ifstream content(path);
        position_ = countLinesAndPages(content);
    }

    void beginLine(std::ostream& stream) override {
        // Holds a value here: a line is written only after a successful open, and the first open
        // fills it.
        auto& [pages, lines] = *position_;
        // The header counts as 4 of the 63 lines, so a page takes 59 lines of text. The next one
        // resets the count to 0, which brings out the header of the following page.
        if (lines >= kLinesPerPage) {
            stream << "\n\n\n\r";
            lines = 0;
        }
        if (lines == 0) {
            stream << format(Text::OutputPageHeader, ++pages, getCurrentProjectText());
            lines = kHeaderLines;
        }
        ++lines;
    }

    /// Counted once; from then on it runs on through every file that is opened again.
    std::optional<PagePosition> position_;
};

enum class XDataCode : std::int16_t {
    None = 0,
    Text = 1000,
    Point = 1010,
    Position = 1011,
    Real = 1040,
    Integer16 = 1070,
    Integer32 = 1071
};

XDataCode codeOfKey(std::int32_t key) {
    // Integer division leaves the hundreds: key 257 gives 2 and so Integer16, key 10450 gives 104
    // and so Integer32.
    switch (key / 100) {
    case 1: return XDataCode::Text;
    case 2: return XDataCode::Integer16;
    case 3: return XDataCode::Real;
    case 4:
    case 104: return XDataCode::Integer32;
    case 5: return XDataCode::Point;
    case 6: return XDataCode::Position;
    default: return XDataCode::None;
    }
}

}  // namespace

bool appendToOutputFile(CommandFileFlags flags, std::string_view text) {
    static PagedFile file(&QorvSvProjectSettings::getOutputFileName);
    return file.append(flags, text);
}

bool appendToBatchFile(CommandFileFlags flags, std::string_view text) {
    static CommandFile file(&QorvSvProjectSettings::getBatchFileName);
    return file.append(flags, text);
}

PagePosition countLinesAndPages(std::istream& stream) {
    PagePosition position;
    stream.seekg(0);
    for (char c = 0; stream.get(c);) {
        if (c == '\n') ++position.lines;
        // Two line feeds, a form feed and one line feed give 1 page and 1 line.
        if (c == '\f') position = {position.pages + 1, 0};
    }
    // Reading to the end leaves the fail bit set, and seekg does nothing until it is cleared.
    stream.clear();
    stream.seekg(0);
    return position;
}

const XDataEntry* findXDataValue(std::span<const XDataEntry> chain, std::int32_t key) {
    const XDataCode wanted = codeOfKey(key);
    // Written as i + 1 because size() - 1 would wrap round on an empty chain.
    for (std::size_t i = 0; wanted != XDataCode::None && i + 1 < chain.size(); ++i) {
        const auto* number = std::get_if<std::int32_t>(&chain[i].value);
        if (XDataCode{chain[i].groupCode} != XDataCode::Integer16 || !number || *number != key) continue;
        // Steps onto the value even when its type is wrong, so that a value equal to the key is
        // not taken for the key; the search then goes on behind it.
        if (XDataCode{chain[++i].groupCode} == wanted) return &chain[i];
    }
    return nullptr;
}

}  // namespace qorv
