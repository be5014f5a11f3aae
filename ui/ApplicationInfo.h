#pragma once

namespace orvik {

// The application title, shown in the About dialog's caption and as the owner of its messages.
inline constexpr char kApplicationTitle[] = "Orvik";

inline constexpr char kVersionText[] = "Version 1.1";

// Desktops match the windows to the installed menu entry and icon by this id.
inline constexpr char kApplicationId[] = "org.example.Orvik";

} // namespace orvik
