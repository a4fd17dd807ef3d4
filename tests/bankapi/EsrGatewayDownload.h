#pragma once
// The bank API library's side of the ESR download, kept apart from Qt: its headers and the
// program's do not meet in one file.

#include <string>
#include <vector>

namespace bankapitest {

// One ESR file as the fake gateway serves it for the credit account.
struct ServedEsrFile {
    std::string name;     // the list's description of the file
    std::string fileName; // the key's file name, at most 8 characters
    std::string content;
};

// Logs in through ServerApi at the fake TLS gateway, which lists the files as the ESR files of
// one credit account and serves each by its key; downloads each through the file list handler
// and writes it into the folder. Returns the paths written, in the order of the list.
std::vector<std::string> downloadEsrFiles(const std::vector<ServedEsrFile>& served,
                                          const std::string& folder);

} // namespace bankapitest
