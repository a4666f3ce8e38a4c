#pragma once

// Where Qorvane's programs keep the history of what they overwrote, and
// how: one folder per joystick under the user's state directory, one file
// per entry, numbered in the order they were made, the newest kKeptEntries
// kept.

#include "HistoryEntry.h"
#include "HostEnvironment.h"
#include "SmallFiles.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct HidDeviceInfo;

inline constexpr std::size_t kKeptEntries = 100;

enum class StateLayout { Xdg, Windows };
#ifdef _WIN32
inline constexpr StateLayout kSystemStateLayout = StateLayout::Windows;
#else
inline constexpr StateLayout kSystemStateLayout = StateLayout::Xdg;
#endif

// The history's folder: $XDG_STATE_HOME/qorvane/history, else
// ~/.local/state/qorvane/history; %LOCALAPPDATA%\Qorvane\history on
// Windows. Nothing, with the reason in *problem, when the environment
// names no such place.
std::optional<std::filesystem::path> historyDirectory(const EnvironmentLookup &environment, StateLayout layout,
                                                      std::string *problem);

struct StoredEntry {
    std::uint64_t sequence = 0; // from the file's name: a later entry has a higher one
    std::filesystem::path file;
    std::optional<HistoryEntry> entry; // nothing when the file does not read as one
    std::string problem;               // why, then
};

// The history of one joystick.
class HistoryStore {
public:
    // `stick` is the joystick's stickIdentity().
    HistoryStore(const std::filesystem::path &historyDirectory, std::string stick);

    // The joystick's own folder, which may not exist yet.
    const std::filesystem::path &directory() const { return m_directory; }

    // Makes the joystick's folder where it is missing. Says why it could
    // not.
    FileProblem makeDirectory() const;

    // Writes `entry` as the newest, whole or not at all, then removes all
    // but the newest kKeptEntries. Returns the new entry's sequence number,
    // or 0 with the reason in *problem.
    std::uint64_t add(const HistoryEntry &entry, const HidDeviceInfo &joystick, FileProblem *problem) const;

    // Puts `entry` in place of the entry numbered `sequence`, whole or not
    // at all. Says why it could not; an entry that is gone is no problem.
    FileProblem replace(std::uint64_t sequence, const HistoryEntry &entry, const HidDeviceInfo &joystick) const;

    // Removes the entry numbered `sequence`, if it is there. Says why it
    // could not.
    FileProblem remove(std::uint64_t sequence) const;

    // Newest first; none when the folder does not exist. When the folder
    // cannot be listed, none, with the reason in *problem.
    std::vector<StoredEntry> entries(FileProblem *problem) const;

    // The same, read one at a time for as long as `readOn` says of the one
    // just read; the first it says no to is the last returned. A question
    // about the newest entries need not read all of a long history.
    std::vector<StoredEntry> newestEntries(const std::function<bool(const StoredEntry &)> &readOn,
                                           FileProblem *problem) const;

    // The newest entry alone, read or not: nothing when there is none. When
    // the folder cannot be listed, nothing, with the reason in *problem.
    std::optional<StoredEntry> newestEntry(FileProblem *problem) const;

    // The sequence number of the newest entry, read or not; 0 when there
    // is none or the folder cannot be listed.
    std::uint64_t newestSequence() const;

private:
    struct EntryFile {
        std::uint64_t sequence = 0;
        std::filesystem::path path;
    };
    // Newest first; the files whose names are not an entry's are left out.
    std::vector<EntryFile> entryFiles(FileProblem *problem) const;
    // The file of the entry numbered `sequence`; nothing when there is none.
    std::optional<EntryFile> entryFile(std::uint64_t sequence, FileProblem *problem) const;
    StoredEntry read(const EntryFile &file) const;
    void prune() const;

    std::string m_stick;
    std::filesystem::path m_directory;
};
