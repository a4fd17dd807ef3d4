#pragma once

#include <cstdio>
#include <functional>

// How writing a file ended.
enum class BcReplaceResult { WRITTEN, CANNOT_CREATE, CANNOT_WRITE };

// Writes a file so that a failure never destroys what was there: the bytes go to a new file
// beside the destination, are flushed to the disk and only then renamed over it. A link is
// followed, so its target is replaced and the link stays. A destination that exists but is no
// regular file (a device, a pipe) is written in place, as there is nothing to keep.
// write() puts the content and answers false when it failed; error receives the errno of a
// failure.
BcReplaceResult bc_replace_file(const char* destination,
                                const std::function<bool(std::FILE*)>& write, int& error);
