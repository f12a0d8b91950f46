// The main frame of a benchmark that runs under Wine: its configuration in the scratch folder and
// its database in the book's folder there, made when missing.
#pragma once

#include <cstdio>
#include <string>

#include "model/LedgerineDatabaseInterface.h"
#include "shell/MainFrame.h"

// Opens the book "<folder>\<book>\"; *made tells whether its folder was new (the book is to be
// written). False, said on stderr, when the database does not open.
inline bool OpenBenchFrame(CMainFrame* frame, const std::string& folder, const std::string& book, bool* made) {
  const std::string bookFolder = folder + "\\" + book + "\\";
  *made = ::GetFileAttributesA(bookFolder.c_str()) == INVALID_FILE_ATTRIBUTES;
  ::CreateDirectoryA(bookFolder.c_str(), nullptr);
  frame->GetConfiguration().SetFolders((folder + "\\").c_str(), (folder + "\\").c_str());
  frame->GetDatabase()->SetDatabaseFolder(bookFolder.c_str());
  if (frame->GetDatabase()->OpenDatabase()) return true;
  std::fprintf(stderr, "cannot open %s\n", bookFolder.c_str());
  return false;
}
