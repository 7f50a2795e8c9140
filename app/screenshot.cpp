// window_screenshot OUT.png: the window as it starts, drawn without a
// display (run it with QT_QPA_PLATFORM=offscreen).
// window_screenshot --from IN.bmp OUT.png: a picture taken elsewhere (the
// Win32 window under Wine) as a PNG.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <cstdio>
#include <string_view>

#include "qt_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc == 4 && std::string_view(argv[1]) == "--from") {
        const QImage picture(QString::fromLocal8Bit(argv[2]));
        if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[3]))) {
            std::fprintf(stderr, "window_screenshot: cannot turn %s into %s\n", argv[2], argv[3]);
            return 1;
        }
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_screenshot OUT.png | --from IN.bmp OUT.png\n");
        return 2;
    }
    rnxmark::qt_window window;
    window.show();
    QApplication::processEvents();
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "window_screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
