// What the status widgets, the dialogue portrait and a row of item icons
// cost the main thread per frame: recording their drawing on a headless
// canvas (no GL is touched), as the HUD does every frame.
#include <benchmark/benchmark.h>

#include "engine/render/Canvas.h"
#include "engine/render/Transform2D.h"
#include "scripts/hud/widgets/BossBar.h"
#include "scripts/hud/widgets/Crosshair.h"
#include "scripts/hud/widgets/DoorplateWidget.h"
#include "scripts/hud/widgets/VitalsWidget.h"
#include "scripts/ui/PixelIcon.h"
#include "scripts/ui/PixelPortrait.h"

using namespace eng;

namespace {

// One canvas and one portrait live through the whole run, while the doorplate, vitals, boss bar,
// crosshair and icons are painted by static calls from plain values, so their set-up stays outside
// the timed loop.
void BM_StatusWidgetsFrame(benchmark::State& state) {
    Canvas c;
    DoorplateWidget::Reading plate;
    plate.v = 0.2;
    plate.on = true;
    VitalsWidget::Reading vit;
    vit.hp = 30;
    PixelPortrait portrait("zihan");
    portrait.set_size({124, 124});
    portrait.set_mood("fear");
    double pulse = 0;
    for (auto _ : state) {
        c.begin_frame({1280, 720});
        c.set_layer(20);
        // Each widget gets its place from a translation. Every push is popped before the next, or
        // the offsets would add up and shift what follows.
        c.push_transform(Transform2D::translation({16, 16}));
        DoorplateWidget::paint(c, plate, pulse);
        c.pop_transform();
        c.push_transform(Transform2D::translation({433, 640}));
        VitalsWidget::paint(c, vit, 12);
        c.pop_transform();
        c.push_transform(Transform2D::translation({430, 20}));
        BossBar::paint(c, 60, 120, pulse);
        c.pop_transform();
        // Takes screen coordinates directly: 640, 360 is the middle of 1280 × 720, so no
        // translation may be active here.
        Crosshair::paint(c, {640, 360});
        c.push_transform(Transform2D::translation({40, 520}));
        portrait.draw(c);
        c.pop_transform();
        for (int i = 0; i < 8; ++i) {
            // Icons 36 wide at a pitch of 44 leave gaps of 8; the last starts at 1008. PATTERNS
            // must hold at least eight entries.
            c.push_transform(Transform2D::translation({700.0f + i * 44, 660}));
            PixelIcon::paint(c, PixelIcon::PATTERNS[size_t(i)].name, Color(1, 1, 1, 1), {36, 36}, 4);
            c.pop_transform();
        }
        c.end_frame();
        benchmark::DoNotOptimize(c.stats().vertices);
        // Advances one sixtieth per iteration, however long the iteration really took.
        pulse += 1.0 / 60;
    }
    state.counters["draw_calls"] = c.stats().draw_calls;
    state.counters["vertices"] = c.stats().vertices;
}
BENCHMARK(BM_StatusWidgetsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
