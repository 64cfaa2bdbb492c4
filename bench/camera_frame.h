// What the image benchmarks share: a camera-like 1280x800 grey frame (a
// smooth gradient plus noise) and the best time per call of several rounds.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace benchframe {

const int kWidth = 1280;
const int kHeight = 800;

inline std::vector<uint8_t> makeFrame()
{
    std::vector<uint8_t> frame(size_t(kWidth) * kHeight);
    uint32_t state = 12345;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            state = state * 1103515245u + 12345u;
            const int noise = int((state >> 16) % 7) - 3;
            int v = 30 + x * 150 / kWidth + y * 60 / kHeight + noise;
            frame[size_t(y) * kWidth + x] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    return frame;
}

// Best time of five rounds, each long enough (0.2 s) to be measured well,
// after one call to warm up.
inline double secondsPerCall(const std::function<void()> &call)
{
    using clock = std::chrono::steady_clock;
    call();
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        int calls = 0;
        const auto start = clock::now();
        double elapsed = 0;
        do {
            call();
            ++calls;
            elapsed = std::chrono::duration<double>(clock::now() - start).count();
        } while (elapsed < 0.2);
        best = std::min(best, elapsed / calls);
    }
    return best;
}

} // namespace benchframe
