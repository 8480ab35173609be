// SPDX-License-Identifier: GPL-3.0-or-later
// The Watch window's graph, rendered to an image of a fixed size from a
// known series: the lines must pass where the values say.

#include "app/WatchWindow.h"
#include "core/BerTypes.h"
#include "platform/Desktop.h"

#include "support/FakeAgent.h"

#include <QChart>
#include <QImage>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TWatchObject Watched(std::string name, std::string oid, int32_t type, std::string units = {}) {
    TWatchObject object;
    object.Name = std::move(name);
    object.Oid = std::move(oid);
    object.Type = type;
    object.Units = std::move(units);
    return object;
}

// Whether a pixel of the colour lies within two pixels of the point.
bool DrawnNear(const QImage& image, QPointF at, QColor color) {
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy) {
            const QPoint p(qRound(at.x()) + dx, qRound(at.y()) + dy);
            if (image.rect().contains(p) && image.pixelColor(p) == color) return true;
        }
    return false;
}

TEST(WatchWindowTest, GraphLinesFallWhereTheValuesSay) {
    // An agent that never answers: no poll of its own enters the series.
    testsupport::FakeAgent agent("127.0.0.1", 0, testsupport::FakeScript{});
    TDesktop desktop;
    TWatchList list;
    list.Host = "127.0.0.1";
    list.Community = "tarnel";
    list.Objects = {Watched("level", "1.3.6.1.4.1.1.1", TagGauge),
                    Watched("ramp", "1.3.6.1.4.1.1.2", TagInteger)};
    TWatchWindow window(list, desktop, agent.Port(), 60000);

    const auto newest = TWatchClock::time_point(std::chrono::seconds(1'700'000'000));
    // Twelve polls over the last hour's second half; a gap at poll 6 for the ramp.
    for (int i = 0; i < 12; ++i) {
        TWatchCycle cycle;
        cycle.Time = newest - std::chrono::minutes(5 * (11 - i));
        cycle.Points.resize(2);
        cycle.Points[0].State = TWatchPointState::Value;
        cycle.Points[0].Plotted = 500;
        cycle.Points[1].State = i == 6 ? TWatchPointState::Gap : TWatchPointState::Value;
        cycle.Points[1].Plotted = 100.0 * i;
        window.TakeCycle(cycle);
    }
    const QImage image = window.RenderGraph(QSize(800, 600));
    const QRectF plot = window.Chart().plotArea();
    const double high = 1100 * 1.05; // the value axis runs from 0 to the top with room
    const auto position = [&](double minutesBack, double value) {
        return QPointF(plot.left() + plot.width() * (1 - minutesBack / 60.0),
                       plot.bottom() - plot.height() * value / high);
    };
    const QColor level(0x1f, 0x77, 0xb4);
    const QColor ramp(0xd6, 0x27, 0x28);
    // Between polls too: the line runs straight from one to the next.
    for (double back : {55.0, 42.5, 30.0, 2.5, 0.0})
        EXPECT_TRUE(DrawnNear(image, position(back, 500), level)) << back;
    for (int i : {0, 3, 9, 11})
        EXPECT_TRUE(DrawnNear(image, position(5.0 * (11 - i), 100.0 * i), ramp)) << i;
    EXPECT_TRUE(DrawnNear(image, position(5.0 * 11 - 2.5, 50), ramp)); // halfway from 0 to 100
    // Nothing is drawn across the gap (polls 5 to 7), nor in the empty first half hour.
    EXPECT_FALSE(DrawnNear(image, position(5.0 * 5, 600), ramp));
    EXPECT_FALSE(DrawnNear(image, position(5.0 * 5.5, 550), ramp));
    EXPECT_FALSE(DrawnNear(image, position(58, 500), level));
}

TEST(WatchWindowTest, CsvKeepsOctetsAndRowsAddWhilePolling) {
    testsupport::FakeAgent agent("127.0.0.1", 0, testsupport::FakeScript{});
    TDesktop desktop;
    TWatchList list;
    list.Host = "127.0.0.1";
    list.Objects = {Watched("ifHCInOctets.1", "1.3.6.1.2.1.31.1.1.1.6.1", TagCounter64, "octets")};
    TWatchWindow window(list, desktop, agent.Port(), 60000);
    TWatchCycle cycle;
    cycle.Time = TWatchClock::time_point(std::chrono::seconds(1'700'000'000));
    cycle.Points.resize(1);
    cycle.Points[0].State = TWatchPointState::Value;
    cycle.Points[0].Plotted = 125;
    window.TakeCycle(cycle);
    window.SetBitsPerSecond(true);
    EXPECT_EQ(window.Csv(), "Time,ifHCInOctets.1\r\n2023-11-14T22:13:20Z,125\r\n");
    window.AddObject(Watched("sysUpTime", "1.3.6.1.2.1.1.3.0", TagTimeTicks));
    EXPECT_EQ(window.List().Objects.size(), 2u);
    EXPECT_EQ(window.History().Objects(), 2u);
}

} // namespace
