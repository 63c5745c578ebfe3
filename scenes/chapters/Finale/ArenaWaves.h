#pragma once
// The endless mode's clock of waves: the first wave begins in the first
// frame and then one every 60 s whatever the player does; wave n sends
// 4 + 2n zombies, never more than the 30 alive allow, and they enter one
// at a time 0.3 s apart (the first within a frame). Entries still waiting
// when a wave begins stay waiting inside the same cap, so at most 30
// zombies ever live at once. The level counts the living and makes the
// zombies; this keeps the counts and the timers.
class ArenaWaves {
public:
    static constexpr int ALIVE_CAP = 30;
    static constexpr double WAVE_SECONDS = 60.0;
    static constexpr double ENTRY_GAP = 0.3;
    static constexpr double LABEL_EVERY = 0.2;

    // Zombies wave `wave` brings when `alive` live (before the pending ones are added).
    static int incoming(int wave, int alive);

    // What one frame asks of the level.
    struct Step {
        int entries = 0;      // zombies to let in now
        int waves_begun = 0;  // waves begun this frame (the level announces each)
        int begun_alive[2] = {0, 0};  // the living count each of them met
        bool refresh_label = false;
    };
    // One frame: `alive` is the living count now. A wave beginning reads it
    // again through `alive_now` after the entries of this frame.
    template <class AliveFn>
    Step step(double dt, AliveFn alive_now) {
        Step s;
        if (wave == 0) {
            s.begun_alive[s.waves_begun++] = alive_now();
            begin(s.begun_alive[0]);
            s.refresh_label = true;
        }
        if (pending > 0) {
            pending_t -= dt;
            if (pending_t <= 0.0) {
                pending_t = ENTRY_GAP;
                --pending;
                ++s.entries;
            }
        }
        wave_timer = wave_timer - dt > 0.0 ? wave_timer - dt : 0.0;
        label_t -= dt;
        if (label_t <= 0.0) {
            label_t = LABEL_EVERY;
            s.refresh_label = true;
        }
        if (wave_timer <= 0.0) {
            const int alive = alive_now() + s.entries;
            s.begun_alive[s.waves_begun++] = alive;
            begin(alive);
            s.refresh_label = true;
        }
        return s;
    }
    // A wave begins with `alive` living: its number, timer and entries.
    void begin(int alive);
    // Whole seconds to the next wave, as the label shows them.
    int seconds_left() const;

    int wave = 0;
    int pending = 0;
    double pending_t = 0.0;
    double wave_timer = 0.0;
    double label_t = 0.0;
};
