#pragma once

// Where qorvanectl keeps the history of what it overwrote, and how: one
// folder per joystick under the user's state directory, one file per entry,
// the newest kKeptEntries kept.

#include "HistoryEntry.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct HidDeviceInfo;

inline constexpr std::size_t kKeptEntries = 100;

// The value of an environment variable, nothing when it is not set. Text is
// UTF-8 on every system.
using EnvironmentLookup = std::function<std::optional<std::string>(const char *name)>;
EnvironmentLookup systemEnvironment();

// A path as UTF-8 text, for messages and JSON, on every system (Windows'
// narrow strings are in the code page, which may not hold the user's name).
std::string utf8Text(const std::filesystem::path &path);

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

// What tells this joystick from others and stays while it is unplugged:
// its serial number where it has one ("11c0:5606 serial 0042"), else its
// USB port and name ("11c0:5606 port 1-2.3 Qorvane Test Joystick"), else
// its name alone. Its history is kept under this name.
std::string stickIdentity(const HidDeviceInfo &joystick);

struct StoredEntry {
    std::filesystem::path file;
    std::optional<HistoryEntry> entry; // nothing when the file does not read as one
    std::string problem;               // why, then
};

// The history of one joystick.
class HistoryStore {
public:
    HistoryStore(const std::filesystem::path &historyDirectory, std::string stick);

    // The joystick's own folder, which may not exist yet.
    const std::filesystem::path &directory() const { return m_directory; }

    // Makes the joystick's folder where it is missing. Returns why it could
    // not, empty when the folder is there.
    std::string makeDirectory() const;

    // Writes `entry` as the newest, whole or not at all, then removes all
    // but the newest kKeptEntries. Returns why the entry could not be
    // written, empty when it was.
    std::string add(const HistoryEntry &entry, const HidDeviceInfo &joystick) const;

    // Newest first; none when the folder does not exist. When the folder
    // cannot be listed, none, with the reason in *problem.
    std::vector<StoredEntry> entries(std::string *problem) const;

private:
    struct EntryFile {
        std::uint64_t sequence = 0;
        std::filesystem::path path;
    };
    // Newest first; the files whose names are not an entry's are left out.
    std::vector<EntryFile> entryFiles(std::string *problem) const;
    void prune() const;

    std::string m_stick;
    std::filesystem::path m_directory;
};
