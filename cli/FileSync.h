#pragma once

// The few file calls that standard C++ has no word for, with a branch for
// each system.

#include <cstdio>
#include <filesystem>

// Creates `path` for writing in binary mode, failing if it exists already.
// Null on failure, with errno set.
std::FILE *createNewFile(const std::filesystem::path &path);

// Pushes what was written to `file` (already fflush'ed) down to the disk.
bool syncToDisk(std::FILE *file);

// Makes a rename inside `directory` last through a power cut, where the
// system needs telling. Best effort: failing here loses nothing already
// written.
void syncDirectory(const std::filesystem::path &directory);
