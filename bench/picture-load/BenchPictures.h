#pragma once

#include <QImage>
#include <QString>

// The pictures the benchmark loads, made at run time.

// A photograph-like picture of RGB32, ARGB32, RGBX64, RGBA64 or Grayscale16 pixels: smooth sky
// and hills with a random grain of +/- `grain` in each channel.
QImage photoImage(int width, int height, QImage::Format format, int grain = 10);

// A photograph-like JPEG: smooth sky and hills with fine grain, so that it compresses as a photo
// does (about 2 bits a pixel at quality 90).
bool writePhotoJpeg(const QString& path, int width, int height);

// A photograph-like PNG with an alpha channel, as large as Orvik opens: 8 bytes a pixel to decode.
bool writePhotoPng(const QString& path, int width, int height);

// A PNG of a few dozen bytes whose header claims width × height pixels.
bool writePngBomb(const QString& path, quint32 width, quint32 height);
