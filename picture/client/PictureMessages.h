#pragma once

#include "LoadReport.h"

#include <QString>

namespace orvik {

// Why the picture is not shown, in plain words for the user (plain text, never rich text).
QString describeRefusal(const LoadReport& report);

// The formats Orvik reads, as the user knows them: "JPEG, PNG, GIF (its first frame), ...".
QString readableFormats();

} // namespace orvik
