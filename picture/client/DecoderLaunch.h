#pragma once

#include "DecoderLimits.h"

#include <QString>

class QProcess;

namespace orvik {

// The decoder program installed with Orvik: beside the running program in the build tree,
// in Orvik's folder of helper programs once installed.
QString installedDecoderProgram();

// Starts `program` in `process` with `socket` as its descriptor 3 and no other descriptor of
// this process but /dev/null for its standard ones. Before the program runs, the new process
// takes on `limits`, gives up gaining privileges and is set to die with the thread that
// started it. False when the process could not even be made.
bool launchDecoderProgram(QProcess& process, const QString& program, int socket,
                          const DecoderLimits& limits);

} // namespace orvik
