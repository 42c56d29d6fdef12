// A log file of the user's: lines appended to it, and the file set aside when it has grown.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// Appends the bytes at the file's end, making the file for the user alone when it is missing and
// never writing through a link; false unless every byte was written.
bool AppendToFile(const std::wstring& path, const std::string& bytes);

// The file's size in bytes; -1 when there is no file to read it from.
std::int64_t FileSize(const std::wstring& path);

// Renames from to to, replacing a file at to; false when it could not.
bool RenameOver(const std::wstring& from, const std::wstring& to);

}  // namespace plat
