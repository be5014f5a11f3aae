#pragma once

#include <QString>

#include <string_view>

namespace orvik {

// The installed family that draws `face`: the face itself when a font of that family is
// installed, else the family fontconfig puts first in its stand-ins for it, as Qt's font database
// would pick it (Liberation Sans for Arial on most free desktops). Asked for by name, the stand-in
// spares Qt's database its own search, which sorts every installed face by how well it stands in.
// Answered from fontconfig alone, outside Qt's font lock: asking while another thread fills Qt's
// font database costs the main thread nothing. Each face is looked up once, by the first thread
// that asks; the others wait for its answer.
QString installedFamily(std::string_view face);

} // namespace orvik
