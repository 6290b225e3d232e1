// Paints the tool's pictures at screen scale 1 and writes their pixels into a C++ source file that
// the program is built with:  memquill-render-pictures OUTPUT.cpp
// The pixels are kept as they are: unpacking a compressed picture would cost as much as painting it.
#include "widgets/PicturePainting.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the callback on a picture of exactly the given size in pixels. The image is cleared first
// because QImage leaves new memory uninitialised, so whatever the callback does not paint stays
// transparent.
QImage render(QSize size, const std::function<void(QPainter&)>& paint) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is returned; a painter must not
        // outlive or still be active on the image it draws to.
        QPainter painter(&image);
        paint(painter);
    }
    return image;
}

// The pixels in memory order; the program reads them back on the same machine type.
void writeArray(std::ofstream& out, const std::string& name, const QImage& image) {
    // QImage needs 32-bit aligned data to wrap an existing buffer, which a plain byte array would
    // not promise.
    out << "alignas(4) const unsigned char " << name << "[] = {";
    int column = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = image.constScanLine(y);
        // Four bytes per pixel. The column count runs on across rows, so a source line breaks
        // after every 24 bytes, or six pixels, whatever the width.
        for (qsizetype i = 0; i < static_cast<qsizetype>(image.width()) * 4; ++i, ++column)
            out << (column % 24 == 0 ? "\n    " : "") << static_cast<unsigned>(row[i]) << ',';
    }
    out << "\n};\n";
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: memquill-render-pictures OUTPUT.cpp\n");
        return 2;
    }
    // Must come before the application object, which picks its platform plugin when constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    struct Picture {
        std::string name;
        QImage image;
    };
    // The order matters: the entries written below take index 0 as the splash and 1 as the title.
    const std::vector<Picture> pictures{
        {"splash", render(mq::app::kSplashSize, mq::app::paintSplashPicture)},
        {"title", render(mq::app::kTitleSize, mq::app::paintTitlePicture)},
    };
    // The side becomes part of the array's name, 16 giving icon16, so the sizes must differ.
    const std::vector<Picture> icons = [] {
        std::vector<Picture> list;
        for (int side : mq::app::kIconSizes)
            list.push_back({"icon" + std::to_string(side), render(QSize(side, side), [side](QPainter& p) {
                                mq::app::paintIcon(p, QRectF(0, 0, side, side));
                            })});
        return list;
    }();

    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << "// Written by memquill-render-pictures while building; not to be edited.\n"
           "#include \"widgets/RenderedPictures.h\"\n\nnamespace mq::app {\n\nnamespace {\n";
    for (const auto* list : {&pictures, &icons})
        for (const Picture& picture : *list)
            writeArray(out, picture.name, picture.image);
    out << "} // namespace\n\n";
    // Refers to a pixel array by name, as in {icon16, 16, 16}, so the arrays have to be written
    // first.
    const auto entry = [](const Picture& picture) {
        return "{" + picture.name + ", " + std::to_string(picture.image.width()) + ", " +
               std::to_string(picture.image.height()) + "}";
    };
    out << "const RenderedPicture kRenderedSplash = " << entry(pictures[0]) << ";\n";
    out << "const RenderedPicture kRenderedTitle = " << entry(pictures[1]) << ";\n";
    out << "const RenderedPicture kRenderedIcon[" << icons.size() << "] = {";
    for (const Picture& icon : icons)
        out << entry(icon) << ", ";
    out << "};\n\n} // namespace mq::app\n";
    // Closing flushes the buffer, so the check after it also catches a late write error, as well
    // as a failed open.
    out.close();
    if (!out) {
        std::fprintf(stderr, "memquill-render-pictures: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
