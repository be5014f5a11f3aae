#pragma once

#include "LoadReport.h"
#include "PictureLimits.h"
#include "UniqueFd.h"

#include <QString>

#include <cstdint>

namespace orvik {

// A picture file's bytes as they were when it was read, in a memory file sealed against any
// change; or why the file cannot be read as a picture file.
struct PictureFileSnapshot {
    UniqueFd memoryFile; // valid when the file could be read
    LoadReport refusal;  // why not, when it could not
};

// Opens and checks the file (an ordinary file and not one the kernel makes up as it is read,
// readable, not empty, not larger than kPictureFileBytes) and copies it into the memory file,
// kernel to kernel: the caller's own memory does not grow with the file. It may wait on the disk:
// call it off the window's thread.
PictureFileSnapshot snapshotPictureFile(const QString& fileName);

} // namespace orvik
