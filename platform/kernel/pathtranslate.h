#pragma once
// Internal to the platform layer: Windows-style paths to POSIX paths.

#include "platform/wintypes.h"

#include <string>

// '\' and '/' both separate. Each component that does not exist as spelled is matched without
// regard to ASCII case against its folder's entries (the result is cached); a component with no
// match, and everything after it, stays as spelled. Nothing else is changed.
std::string TranslatePath(const char* path);

// The translated folder part and the last component as spelled ("a\b\c.txt" -> "a/b", "c.txt";
// "c.txt" -> ".", "c.txt").
void SplitTranslatedPath(const char* path, std::string* folder, std::string* name);

// UTF-16 to UTF-8 (unpaired surrogates become U+FFFD).
std::string WideToUtf8(LPCWSTR text);

// Sets the last error from errno after a failed call on path.
void SetLastErrorFromErrno(int error, const std::string& path);

// Forgets every cached resolution (tests, and after renames or deletions of folders).
void ClearPathCache();

// Find-data attributes of an entry: folder; system for sockets, pipes, devices and links to
// folders (which also carry the directory and reparse-point bits, so a folder scan that skips
// system entries does not follow them); hidden for names starting with '.' other than "." and "..".
DWORD FileAttributesFromStat(const char* name, unsigned mode, bool linkToFolder);
