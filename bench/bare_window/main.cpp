// The floor of the start-up benchmark: the least any SDL2 + OpenGL 3.3
// program here can do before its first picture. It opens a window of the
// game's size with the game's context settings, clears and swaps three
// frames, says so on stderr and quits. Links SDL2 and epoxy only, so it
// loads none of the game's libraries.
//
// With --frames=N it goes on clearing and swapping N frames more and prints
// their rate the way the game prints its quit line: the frame benchmark's
// reference for what the window itself costs on this machine.
#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    int loop_frames = 0;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--frames=", 9) == 0) loop_frames = std::atoi(argv[i] + 9);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "no video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* w = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!w) {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GLContext gl = SDL_GL_CreateContext(w);
    if (!gl) {
        std::fprintf(stderr, "no OpenGL 3.3 core context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(1);
    for (int i = 0; i < 3; ++i) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glClearColor(0.03f, 0.03f, 0.05f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(w);
    }
    std::fprintf(stderr, "[Main] first frame shown\n");
    if (loop_frames > 0) {
        using Clock = std::chrono::steady_clock;
        double worst = 0.0;
        const Clock::time_point start = Clock::now();
        Clock::time_point last = start;
        for (int i = 0; i < loop_frames; ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            glClearColor(0.03f, 0.03f, 0.05f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            SDL_GL_SwapWindow(w);
            glFinish();
            const Clock::time_point now = Clock::now();
            const double ms = std::chrono::duration<double, std::milli>(now - last).count();
            if (ms > worst) worst = ms;
            last = now;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        std::fprintf(stderr, "[Main] frames=%d seconds=%.2f fps=%.1f worst_ms=%.1f\n", loop_frames, seconds,
                     seconds > 0 ? loop_frames / seconds : 0.0, worst);
    }
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
