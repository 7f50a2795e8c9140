// The Qt window at the display scale this process was started with
// (QT_SCALE_FACTOR or QT_FONT_DPI, set by CTest): every field shown whole,
// framed, apart from the others, and the first size scaled with the display.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "qt_window.h"
#include "window_fields.h"

namespace rnxmark {
namespace {

std::vector<QWidget*> fields_of(QWidget& window) {
    std::vector<QWidget*> fields;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(w) && qobject_cast<QLabel*>(w)->text().trimmed().isEmpty()) continue;
        if (qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
            qobject_cast<QPushButton*>(w) || qobject_cast<QCheckBox*>(w))
            fields.push_back(w);
    }
    return fields;
}

std::string name_of(const QWidget* w) {
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) + " " +
                                                         w->property("text").toString()
                                                   : w->objectName();
    return name.toStdString();
}

// A frame is there when each side's outer band holds pixels clearly darker
// than the field's inside (so also a light frame around the grey log).
// Says what is missing, or nothing when it is framed.
std::string frame_fault(QWidget* field) {
    const QImage image = field->grab().toImage();
    const int band = std::max(1, static_cast<int>(std::ceil(image.devicePixelRatio())));
    const int inside = field->palette().color(QPalette::Base).lightness();
    const auto darkest_in = [&](QRect r) {
        int darkest = 255;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) darkest = std::min(darkest, QColor(image.pixel(x, y)).lightness());
        return darkest;
    };
    const int w = image.width(), h = image.height();
    const int mid_w = w / 4, mid_h = h / 4;  // away from rounded corners
    const int sides[] = {darkest_in(QRect(mid_w, 0, w / 2, band)), darkest_in(QRect(mid_w, h - band, w / 2, band)),
                         darkest_in(QRect(0, mid_h, band, h / 2)), darkest_in(QRect(w - band, mid_h, band, h / 2))};
    std::string fault;
    const char* names[] = {"top", "bottom", "left", "right"};
    for (int i = 0; i < 4; ++i) {
        if (inside - sides[i] < 25)
            fault += std::string(names[i]) + " " + std::to_string(sides[i]) + " against " + std::to_string(inside) + "; ";
    }
    return fault;
}

TEST(window_scale, every_field_is_shown_whole_and_framed_and_the_window_scales) {
    qt_window window;
    window.show();
    QApplication::processEvents();
    const qreal scale = window.devicePixelRatioF();
    SCOPED_TRACE("device pixel ratio " + std::to_string(scale));

    EXPECT_EQ(window.size(), QSize(580, 400));
    const QImage picture = window.grab().toImage();
    EXPECT_EQ(picture.size(), QSize(std::lround(580 * scale), std::lround(400 * scale)));

    const std::vector<QWidget*> fields = fields_of(window);
    // Every field of the table but the blank labels that keep room.
    const auto shown = std::count_if(window_fields.begin(), window_fields.end(), [](const window_field& f) {
        return f.kind != field_kind::label || f.text.find_first_not_of(' ') != std::string_view::npos;
    });
    ASSERT_EQ(fields.size(), static_cast<std::size_t>(shown));
    for (QWidget* f : fields) {
        const QRect r(f->mapTo(&window, QPoint(0, 0)), f->size());
        EXPECT_TRUE(f->isVisible()) << name_of(f);
        EXPECT_TRUE(window.rect().contains(r)) << name_of(f);
        if (!qobject_cast<QPlainTextEdit*>(f)) {
            EXPECT_GE(f->height(), f->minimumSizeHint().height()) << name_of(f);
        }
        if (auto* b = qobject_cast<QPushButton*>(f)) {
            // narrower than a dialog's buttons, as drawn, but the text fits
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << name_of(f);
        } else if (auto* area = qobject_cast<QPlainTextEdit*>(f)) {
            EXPECT_GE(area->width(), area->minimumWidth()) << name_of(f);
            EXPECT_GE(area->height(), area->minimumHeight()) << name_of(f);
        } else {
            EXPECT_GE(f->width(), f->minimumSizeHint().width()) << name_of(f);
        }
        for (QWidget* other : fields) {
            const QRect o(other->mapTo(&window, QPoint(0, 0)), other->size());
            if (other != f) {
                EXPECT_FALSE(r.intersects(o)) << name_of(f) << " and " << name_of(other);
            }
        }
    }

    auto* path = window.findChild<QPlainTextEdit*>(QStringLiteral("output_gps"));
    auto* log = window.findChild<QPlainTextEdit*>(QStringLiteral("processing"));
    EXPECT_GE(path->viewport()->height(), path->fontMetrics().lineSpacing());
    EXPECT_EQ(log->verticalScrollBar()->maximum(), 0);  // the processing steps, all in sight
    for (QWidget* f : {static_cast<QWidget*>(path), static_cast<QWidget*>(log),
                       static_cast<QWidget*>(window.findChild<QLineEdit*>(QStringLiteral("entry_t"))),
                       static_cast<QWidget*>(window.findChild<QLineEdit*>(QStringLiteral("entry_t2"))),
                       static_cast<QWidget*>(window.findChild<QLineEdit*>(QStringLiteral("photos_folder")))})
        EXPECT_EQ(frame_fault(f), "") << name_of(f);
}

}  // namespace
}  // namespace rnxmark
