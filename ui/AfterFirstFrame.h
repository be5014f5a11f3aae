#pragma once

#include <functional>

class QWidget;

namespace orvik {

// Runs `work` once `window` has drawn its first frame: for what the first frame does not show.
void runAfterFirstFrame(QWidget* window, std::function<void()> work);

} // namespace orvik
