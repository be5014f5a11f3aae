#include "Picture.h"

#include "Film.h"
#include "Foreground.h"
#include "Scene.h"

namespace orvik::art {

namespace {

// Each finished pixel is the mean of scale x scale rendered ones, which smooths every edge.
constexpr int kScale = 3;

QImage toImage(const FloatImage& scene) {
    QImage image(scene.width, scene.height, QImage::Format_RGB32);
    for (int y = 0; y < scene.height; ++y) {
        for (int x = 0; x < scene.width; ++x) {
            const Rgb& c = scene.at(x, y);
            image.setPixel(x, y, qRgb(toByte(c.r), toByte(c.g), toByte(c.b)));
        }
    }
    return image;
}

} // namespace

QImage makePicture() {
    QImage rendering = toImage(renderScene(kScale));
    paintForeground(rendering, kScale);
    return develop(rendering, kScale);
}

} // namespace orvik::art
