#include "WindowFontsAhead.h"

#include "ControlTable.h"
#include "FontMatchesAhead.h"
#include "InstalledFamily.h"

#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <future>
#include <string>
#include <string_view>
#include <utility>

namespace orvik {

namespace {

// A face the window draws, at the weight and the sizes it is drawn at.
struct FaceSizes {
    std::string face;
    int weight;
    std::vector<int> pixelSizes;
};

// A point size in the whole pixels Qt makes the font engine at, on a screen of `dpi`.
int enginePixelSize(double pointSize, int dpi) {
    return qRound(std::floor(pointSize * dpi / 72 * 100 + 0.5) / 100);
}

// A font's size in whole pixels, as Qt makes its font engine on a screen of `dpi`.
int enginePixelSize(const QFont& font, int dpi) {
    return font.pixelSize() > 0 ? font.pixelSize() : enginePixelSize(font.pointSizeF(), dpi);
}

void addFace(std::vector<FaceSizes>& faces, std::string_view face, int weight, int pixelSize) {
    auto found = std::ranges::find_if(faces, [face, weight](const FaceSizes& known) {
        return known.face == face && known.weight == weight;
    });
    if (found == faces.end()) {
        found = faces.insert(faces.end(), FaceSizes{std::string(face), weight, {}});
    }
    if (std::ranges::find(found->pixelSizes, pixelSize) == found->pixelSizes.end()) {
        found->pixelSizes.push_back(pixelSize);
    }
}

// Every face the window's first frame draws, in the order it draws them: the menu bar's, then the
// shown controls', which are bold.
std::vector<FaceSizes> windowFaces(const QFont& applicationFont, int dpi) {
    std::vector<FaceSizes> faces;
    addFace(faces, applicationFont.family().toStdString(), applicationFont.weight(),
            enginePixelSize(applicationFont, dpi));
    for (const ControlInfo& control : controlTable()) {
        if (!control.fontFace.empty() && !control.hidden) {
            addFace(faces, control.fontFace, QFont::Bold,
                    enginePixelSize(control.fontPointSize, dpi));
        }
    }
    return faces;
}

struct FaceFile {
    std::string file;
    int index;
};

// The files of the upright faces of `family` at `weight` (Qt's, as OpenType gives it) and of
// normal width: those Qt's database draws such text from.
std::vector<FaceFile> faceFiles(const QByteArray& family, int weight) {
    const FcPatternPtr pattern(FcPatternCreate());
    const FcObjectSetPtr objects(FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr));
    if (!pattern || !objects) {
        return {};
    }
    FcPatternAddString(pattern.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(family.constData()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern.get(), FC_WIDTH, FC_WIDTH_NORMAL);
    const FcFontSetPtr fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    std::vector<FaceFile> files;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index) == FcResultMatch) {
            files.push_back({reinterpret_cast<const char*>(file), index});
        }
    }
    return files;
}

// The pattern Qt's font database matches to set a font engine up: the family, the face's file
// and index and the pixel size, with the configuration's substitutions and fontconfig's defaults.
// Built otherwise, it would match apart from Qt's, and the engine would match it again itself.
FcPatternPtr engineSetUpPattern(const QByteArray& family, const FaceFile& face, int pixelSize) {
    FcPatternPtr pattern(FcPatternCreate());
    if (!pattern) {
        return pattern;
    }
    FcPatternAddString(pattern.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(family.constData()));
    FcPatternAddString(pattern.get(), FC_FILE, reinterpret_cast<const FcChar8*>(face.file.c_str()));
    FcPatternAddInteger(pattern.get(), FC_INDEX, face.index);
    FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, pixelSize);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

// The patterns of every font engine the window's first frame makes, in the order it makes them.
std::vector<FcPatternPtr> engineSetUpPatterns(const std::vector<FaceSizes>& faces) {
    std::vector<FcPatternPtr> patterns;
    for (const FaceSizes& face : faces) {
        const QByteArray family = installedFamily(face.face).toUtf8();
        for (const FaceFile& file : faceFiles(family, face.weight)) {
            for (const int pixelSize : face.pixelSizes) {
                if (FcPatternPtr pattern = engineSetUpPattern(family, file, pixelSize)) {
                    patterns.push_back(std::move(pattern));
                }
            }
        }
    }
    return patterns;
}

} // namespace

WindowFontsAhead::WindowFontsAhead() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    std::vector<FaceSizes> faces;
    if (screen != nullptr) {
        faces = windowFaces(QGuiApplication::font(), qRound(screen->logicalDotsPerInchY()));
    }
    std::promise<void> filled;
    std::future<void> databaseFilled = filled.get_future();
    database_ = std::thread([filled = std::move(filled)]() mutable {
        QFontDatabase::families();
        filled.set_value();
        matchHandedIn();
    });
    // The families and the patterns are found while the database is filled; the matches wait for
    // it, since beside it they would slow the filling, which the window's first font waits for,
    // and they are needed only later, once the window is shown.
    engines_ = std::thread([faces = std::move(faces), filled = std::move(databaseFilled)] {
        handIn(engineSetUpPatterns(faces));
        filled.wait();
        matchHandedIn();
    });
}

WindowFontsAhead::~WindowFontsAhead() {
    database_.join();
    engines_.join();
}

} // namespace orvik
