#pragma once

#include <optional>

class QIODevice;

namespace orvik {

// What a JPEG file's header says about the memory its decoding takes.
struct JpegLayout {
    int width = 0;
    int height = 0;
    // The image data comes in more than one pass (progressive, or one colour at a time), so the
    // decoder holds every coefficient of the whole picture until the last pass.
    bool multiScan = false;
    // Colour samples stored per pixel, over all components: 1.5 for the usual 4:2:0 colour.
    double samplesPerPixel = 0;
};

// Reads the markers from the start of `device` up to the first scan; nothing when they do not
// describe a JPEG picture. The device's position is left where it was.
std::optional<JpegLayout> readJpegLayout(QIODevice& device);

} // namespace orvik
