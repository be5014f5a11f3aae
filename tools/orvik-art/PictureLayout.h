#pragma once

// Where things sit in the built-in picture, in pixels of the finished 216 x 304 picture; the
// scene is rendered larger and these are scaled with it.
namespace orvik::art::layout {

inline constexpr int kWidth = 216;
inline constexpr int kHeight = 304;

inline constexpr double kWaterLine = 190.0;
inline constexpr double kSunX = 140.0;
inline constexpr double kSunY = 116.0;
inline constexpr double kSunRadius = 6.5;

} // namespace orvik::art::layout
