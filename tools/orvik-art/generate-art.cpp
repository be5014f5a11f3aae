// Remakes the application icon and the built-in picture: `orvik-art OUTDIR` writes them all into
// OUTDIR. The same program always writes the same bytes.
#include "IconArt.h"
#include "Picture.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageWriter>

#include <cstdio>

namespace {

constexpr int kPictureQuality = 90;

bool save(const QImage& image, const QString& path, int quality) {
    QImageWriter writer(path);
    writer.setQuality(quality);
    if (!writer.write(image)) {
        std::fprintf(stderr, "orvik-art: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(writer.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The image writers are plugins; an application object lets Qt find them.
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvik-art OUTDIR\n");
        return 2;
    }
    const QDir outDir(QString::fromLocal8Bit(argv[1]));
    if (!outDir.mkpath(".")) {
        std::fprintf(stderr, "orvik-art: cannot make %s\n", argv[1]);
        return 1;
    }

    bool ok = true;
    for (int size : orvik::art::kIconSizes) {
        const QString name = QStringLiteral("orvik-%1.png").arg(size);
        ok = save(orvik::art::makeIcon(size), outDir.filePath(name), -1) && ok;
    }
    ok = save(orvik::art::makePicture(), outDir.filePath("builtin-picture.jpg"), kPictureQuality) &&
         ok;
    return ok ? 0 : 1;
}
