// Paints the tool's pictures and writes them, as PNG bytes, into a C++ source file that the program
// is built with:  memquill-render-pictures OUTPUT.cpp
// A picture that cannot be painted gets no bytes; the program then paints it itself.
#include "app/PicturePainting.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace {

// Size is in logical units and the image holds size times scale pixels: at scale 2, a 100 by 50
// picture gets 200 by 100 pixels. The device pixel ratio makes the painter scale up, so the same
// paint function serves both scales. A failed save gives an empty array.
QByteArray render(QSize size, qreal scale, const std::function<void(QPainter&)>& paint) {
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // A new QImage holds uninitialised pixels, so they are cleared before anything is painted.
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is saved.
        QPainter painter(&image);
        paint(painter);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return {};
    return png;
}

void writeArray(std::ofstream& out, const std::string& name, const QByteArray& bytes) {
    out << "const unsigned char " << name << "[] = {";
    // Going through unsigned char keeps bytes from 128 up positive where char is signed: 0x89 is
    // written as 137.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out << (i % 24 == 0 ? "\n    " : "") << static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << ',';
    // C++ has no zero-length arrays, so a missing picture gets one dummy element; its table entry
    // still says size 0.
    if (bytes.isEmpty()) out << "0";
    out << "\n};\n";
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: memquill-render-pictures OUTPUT.cpp\n");
        return 2;
    }
    // Qt picks its platform plugin while the application object is built, so this comes first;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    struct Picture {
        std::string name;
        QByteArray png;
    };
    std::vector<Picture> splash, title, icon;
    for (qreal scale : {1.0, 2.0}) {
        const std::string suffix = scale == 1.0 ? "1" : "2";
        splash.push_back({"splash" + suffix, render(mq::app::kSplashSize, scale, mq::app::paintSplashPicture)});
        title.push_back({"title" + suffix, render(mq::app::kTitleSize, scale, mq::app::paintTitlePicture)});
    }
    for (int side : mq::app::kIconSizes)
        icon.push_back({"icon" + std::to_string(side), render(QSize(side, side), 1.0, [side](QPainter& p) {
                            mq::app::paintIcon(p, QRectF(0, 0, side, side));
                        })});

    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << "// Written by memquill-render-pictures while building; not to be edited.\n"
           "#include \"app/RenderedPictures.h\"\n\nnamespace mq::app {\n\nnamespace {\n";
    for (const auto* list : {&splash, &title, &icon})
        for (const Picture& picture : *list)
            writeArray(out, picture.name, picture.png);
    out << "} // namespace\n\n";
    const auto table = [&out](const char* name, const std::vector<Picture>& list) {
        out << "const RenderedPicture " << name << "[" << list.size() << "] = {";
        for (const Picture& picture : list)
            out << "{" << picture.name << ", " << picture.png.size() << "}, ";
        out << "};\n";
    };
    // The table entries name the arrays, so they follow them in the output.
    table("kRenderedSplash", splash);
    table("kRenderedTitle", title);
    table("kRenderedIcon", icon);
    out << "\n} // namespace mq::app\n";
    // Closing flushes the buffered text, so a late write error, such as a full disk, still shows
    // in the check below.
    out.close();
    if (!out) {
        std::fprintf(stderr, "memquill-render-pictures: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
