#pragma once
// Loaded modules and the version resources of executable files.

#include <cstdint>
#include <string>
#include <vector>

// The file path of a loaded module (Windows: an HMODULE); null means the program's executable.
// False when the module is unknown; POSIX knows only the executable.
bool OsGetModuleFileName(void* module, std::string* path);

// A copy of the version resource (the VS_VERSIONINFO block, in its UTF-16 form) of an executable
// or library file. False when the file cannot be read as a module or holds no version resource;
// always false on POSIX, whose executables carry none.
bool OsReadVersionResource(const char* path, std::vector<uint8_t>* block);
