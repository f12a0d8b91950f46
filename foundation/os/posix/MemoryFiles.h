#pragma once
// The POSIX backend's half for memory folders (OsMemoryFolder.h). Each call that takes a path
// returns false when the path lies in no memory folder, and the backend then goes to the system;
// otherwise it has done the work, set the last error and put its result in *result. The backend
// makes the checks that need no file first (handles, access, held changes), so both halves share
// them.

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/os/OsFile.h"

namespace memory_files {

struct Open;

extern std::atomic<int32_t> g_mounted;
// Whether any memory folder exists: only then is a path worth looking at.
inline bool AnyMounted() { return g_mounted.load(std::memory_order_acquire) > 0; }

// *open is null when the open failed.
bool OpenFile(std::string_view native, uint32_t access, uint32_t share,
              OsDisposition disposition, Open** open);
void Close(Open* open);
bool Read(Open* open, void* buffer, uint32_t size, uint32_t* read);
bool Write(Open* open, const void* buffer, uint32_t size, uint32_t* written);
bool ReadAt(Open* open, int64_t offset, void* buffer, uint32_t size, uint32_t* read);
bool WriteAt(Open* open, int64_t offset, const void* buffer, uint32_t size, uint32_t* written);
bool Seek(Open* open, int64_t offset, OsSeekOrigin origin, int64_t* position);
bool Size(Open* open, int64_t* size);
bool StopSharingChecks(Open* open);

bool DeleteFile(std::string_view native, bool* result);
// One move of OsReplaceFiles; either name in a memory folder makes it this half's.
bool Move(std::string_view from, std::string_view to, bool* result);
bool ClearAttributes(std::string_view native, bool* result);
bool PathInfo(std::string_view native, int64_t* size, OsPathKind* result);
bool CreateFolder(std::string_view native, bool* result);
bool RemoveFolder(std::string_view native, bool* result);
bool FlushFolder(std::string_view native, bool* result);
bool ListFolder(std::string_view native, std::vector<OsFolderEntry>* entries, bool* result);
// Creates the file if nothing has its name: *result 1 when made, 0 when the name is taken,
// -1 on any other failure (the last error tells).
bool CreateNew(std::string_view native, int* result);

}  // namespace memory_files
