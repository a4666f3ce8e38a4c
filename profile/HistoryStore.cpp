#include "HistoryStore.h"

#include "HidDeviceInfo.h"
#include "Translation.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// An entry is about 1.5 kB; a far larger file in the folder is not one.
constexpr std::size_t kLargestEntry = 64 * 1024;
// Names past this length are cut and told apart by a hash of the whole, so
// that a long product name or serial stays within every file system's limit.
constexpr std::size_t kLongestFolderName = 64;
constexpr char kEntrySuffix[] = ".json";
// Where each system says the user's state goes.
constexpr char kStateVariable[] = "XDG_STATE_HOME";
constexpr char kHomeVariable[] = "HOME";
constexpr char kWindowsStateVariable[] = "LOCALAPPDATA";

fs::path pathFromUtf8(const std::string &text)
{
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::optional<std::string> nonEmpty(const EnvironmentLookup &environment, const char *name)
{
    std::optional<std::string> value = environment(name);
    if (value && value->empty())
        return std::nullopt;
    return value;
}

// 64-bit FNV-1a: stable across systems and runs, which std::hash is not.
std::uint64_t stableHash(const std::string &text)
{
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    }
    return hash;
}

// Text as a file name that every file system takes: letters, digits, '.'
// and '-' as they are, anything else as '_'.
std::string fileNameFor(const std::string &text)
{
    std::string name;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '-'
                           || (c == '.' && !name.empty());
        name += plain ? c : '_';
    }
    if (name.size() > kLongestFolderName) {
        char hash[24];
        std::snprintf(hash, sizeof hash, "-%016llx", static_cast<unsigned long long>(stableHash(text)));
        name.resize(kLongestFolderName - std::char_traits<char>::length(hash));
        name += hash;
    }
    return name;
}

// "00000042-20261212T172813Z.json": the sequence orders the entries
// whatever the clock did in between; the time is for a person looking in.
std::string entryFileName(std::uint64_t sequence, const std::string &time)
{
    char number[24];
    std::snprintf(number, sizeof number, "%08llu", static_cast<unsigned long long>(sequence));
    std::string compactTime;
    for (const char c : time) {
        if (c != '-' && c != ':')
            compactTime += c;
    }
    return std::string(number) + "-" + fileNameFor(compactTime) + kEntrySuffix;
}

std::optional<std::uint64_t> entrySequence(const std::string &fileName)
{
    const std::size_t dash = fileName.find('-');
    if (dash == 0 || dash == std::string::npos || !fileName.ends_with(kEntrySuffix))
        return std::nullopt;
    std::uint64_t sequence = 0;
    const auto [end, error] = std::from_chars(fileName.data(), fileName.data() + dash, sequence);
    if (error != std::errc() || end != fileName.data() + dash)
        return std::nullopt;
    return sequence;
}

} // namespace

std::optional<fs::path> historyDirectory(const EnvironmentLookup &environment, StateLayout layout, std::string *problem)
{
    if (layout == StateLayout::Windows) {
        if (const std::optional<std::string> appData = nonEmpty(environment, kWindowsStateVariable))
            return pathFromUtf8(*appData) / "Qorvane" / "history";
        // TRANSLATORS: %1 is the name of an environment variable.
        *problem = withArguments(translated("%1 is not set"), {kWindowsStateVariable});
        return std::nullopt;
    }
    // A relative XDG_STATE_HOME is to be ignored, as the base directory
    // rules say; it would otherwise depend on the working directory.
    if (const std::optional<std::string> state = nonEmpty(environment, kStateVariable);
        state && pathFromUtf8(*state).is_absolute())
        return pathFromUtf8(*state) / "qorvane" / "history";
    if (const std::optional<std::string> home = nonEmpty(environment, kHomeVariable))
        return pathFromUtf8(*home) / ".local" / "state" / "qorvane" / "history";
    // TRANSLATORS: %1 and %2 are the names of environment variables.
    *problem = withArguments(translated("neither %1 nor %2 is set"), {kStateVariable, kHomeVariable});
    return std::nullopt;
}

HistoryStore::HistoryStore(const fs::path &historyDirectory, std::string stick)
    : m_stick(std::move(stick))
    , m_directory(historyDirectory / fileNameFor(m_stick))
{
}

FileProblem HistoryStore::makeDirectory() const
{
    std::error_code code;
    fs::create_directories(m_directory, code);
    if (code) {
        // TRANSLATORS: %1 is the folder's path, %2 the system's reason.
        return {withArguments(translated("cannot create the folder %1: %2"), {utf8Text(m_directory), code.message()}),
                code};
    }
    return {};
}

std::uint64_t HistoryStore::add(const HistoryEntry &entry, const HidDeviceInfo &joystick, FileProblem *problem) const
{
    *problem = makeDirectory();
    if (*problem)
        return 0;
    const std::vector<EntryFile> files = entryFiles(problem);
    if (*problem)
        return 0;
    const std::uint64_t sequence = files.empty() ? 1 : files.front().sequence + 1;
    *problem =
        writeFileAtomically(m_directory / entryFileName(sequence, entry.time), historyEntryDocument(entry, joystick));
    if (*problem)
        return 0;
    prune();
    return sequence;
}

std::optional<HistoryStore::EntryFile> HistoryStore::entryFile(std::uint64_t sequence, FileProblem *problem) const
{
    for (EntryFile &file : entryFiles(problem)) {
        if (file.sequence == sequence)
            return std::move(file);
    }
    return std::nullopt;
}

FileProblem HistoryStore::replace(std::uint64_t sequence, const HistoryEntry &entry,
                                  const HidDeviceInfo &joystick) const
{
    FileProblem problem;
    if (const std::optional<EntryFile> file = entryFile(sequence, &problem))
        return writeFileAtomically(file->path, historyEntryDocument(entry, joystick));
    return problem;
}

FileProblem HistoryStore::remove(std::uint64_t sequence) const
{
    FileProblem problem;
    const std::optional<EntryFile> file = entryFile(sequence, &problem);
    if (!file)
        return problem;
    std::error_code code;
    fs::remove(file->path, code);
    if (code) {
        // TRANSLATORS: %1 is the path of an entry of the history, %2 the
        // system's reason.
        return {withArguments(translated("cannot remove %1: %2"), {utf8Text(file->path), code.message()}), code};
    }
    return {};
}

std::uint64_t HistoryStore::newestSequence() const
{
    FileProblem problem;
    const std::vector<EntryFile> files = entryFiles(&problem);
    return files.empty() ? 0 : files.front().sequence;
}

std::vector<StoredEntry> HistoryStore::entries(FileProblem *problem) const
{
    return newestEntries([](const StoredEntry &) { return true; }, problem);
}

std::vector<StoredEntry> HistoryStore::newestEntries(const std::function<bool(const StoredEntry &)> &readOn,
                                                     FileProblem *problem) const
{
    std::vector<StoredEntry> entries;
    for (const EntryFile &file : entryFiles(problem)) {
        entries.push_back(read(file));
        if (!readOn(entries.back()))
            break;
    }
    return entries;
}

std::optional<StoredEntry> HistoryStore::newestEntry(FileProblem *problem) const
{
    const std::vector<EntryFile> files = entryFiles(problem);
    if (files.empty())
        return std::nullopt;
    return read(files.front());
}

StoredEntry HistoryStore::read(const EntryFile &file) const
{
    StoredEntry stored{file.sequence, file.path, std::nullopt, {}};
    FileProblem unread;
    if (const std::optional<std::string> text = readSmallFile(file.path, kLargestEntry, &unread)) {
        stored.entry = readHistoryEntry(*text, &stored.problem);
        // A folder shared by two joysticks whose names differ only in
        // what a folder name cannot hold: each keeps to its own entries.
        if (stored.entry && stored.entry->stick != m_stick) {
            // TRANSLATORS: %1 is how the history names that joystick: its
            // IDs, then its serial number or its USB port and name.
            stored.problem = withArguments(translated("it belongs to another joystick (%1)"), {stored.entry->stick});
            stored.entry.reset();
        }
    } else {
        stored.problem = unread.message;
    }
    return stored;
}

std::vector<HistoryStore::EntryFile> HistoryStore::entryFiles(FileProblem *problem) const
{
    std::vector<EntryFile> files;
    std::error_code code;
    if (!fs::exists(m_directory, code))
        return files;
    fs::directory_iterator listing(m_directory, code);
    for (; !code && listing != fs::directory_iterator(); listing.increment(code)) {
        if (!listing->is_regular_file(code))
            continue;
        if (const std::optional<std::uint64_t> sequence = entrySequence(utf8Text(listing->path().filename())))
            files.push_back({*sequence, listing->path()});
    }
    if (code) {
        // TRANSLATORS: %1 is the folder's path, %2 the system's reason.
        *problem = {withArguments(translated("cannot list the folder %1: %2"), {utf8Text(m_directory), code.message()}),
                    code};
        return {};
    }
    std::sort(files.begin(), files.end(), [](const EntryFile &a, const EntryFile &b) {
        return a.sequence != b.sequence ? a.sequence > b.sequence : a.path > b.path;
    });
    return files;
}

void HistoryStore::prune() const
{
    FileProblem problem;
    const std::vector<EntryFile> files = entryFiles(&problem);
    // Best effort: an entry left over is removed by the next command, and
    // keeping one too many loses nothing.
    for (std::size_t i = kKeptEntries; i < files.size(); ++i) {
        std::error_code code;
        fs::remove(files[i].path, code);
    }
}
