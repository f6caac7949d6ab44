#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// What tells one state of a file from another without reading it: the file itself (device and
// inode, so a file put in its place by a rename differs), its size and its modification time to
// the nanosecond. A program that writes the file in place changes the size or the time; one that
// replaces it changes the inode.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;

    // The same file, whatever happened to its contents.
    bool sameFile(const FileIdentity &other) const
    {
        return device == other.device && inode == other.inode;
    }
    bool operator==(const FileIdentity &other) const
    {
        return sameFile(other) && size == other.size && modifiedSeconds == other.modifiedSeconds &&
               modifiedNanoseconds == other.modifiedNanoseconds;
    }
    bool operator!=(const FileIdentity &other) const { return !(*this == other); }
};

// The identity of an open file.
std::optional<FileIdentity> fileIdentity(int fd);
// The identity of the file a path names, symbolic links followed; nothing when there is none.
std::optional<FileIdentity> fileIdentity(const QString &path);
